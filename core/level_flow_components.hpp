#pragma once
// The level flow's component types, for scene files and the runner.

namespace fr {

class TypeRegistry;

void registerLevelFlowComponents(TypeRegistry& registry);

}  // namespace fr
