#pragma once
// node has no localStorage: tests of the web backends put a small one in its place, which
// can be made to refuse writes (a full storage, or a quota of characters as browsers count
// it) or be taken away (storage blocked).

namespace fr::test {

void installFakeStorage();
void setStorageFull(bool full);
void setStorageBudget(double characters);  // of all keys and values together
void removeStorage();

}  // namespace fr::test
