/*
 * Builds a scene's objects in the engine from JSON, in two passes. The first creates plain objects
 * and components, registers ids, and sets aside field values and instances, which keep pointers
 * into the parsed documents held by the loader. The second finds the template of each instance,
 * completes templates depth first before they are copied, and reads each unit's fields once its
 * own copies exist. Set-up checks come last. Faults are collected as text so that one load can
 * report many, and a single fault makes the load tear down its roots before deferred wakes are
 * released.
 */
#include "platform/scene_file/scene_loader.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/runtime/engine.hpp"
#include "platform/runtime/value_json.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr {
namespace {

// These lists are what checkMembers accepts at each level. A member outside its list is a fault,
// so a misspelt name refuses the scene instead of being ignored.
const std::vector<std::string> kSceneMembers = {"name", "templateFiles", "templates", "objects"};
const std::vector<std::string> kTemplateFileMembers = {"templates"};
const std::vector<std::string> kObjectMembers = {"id",       "name",     "tag",   "layer",      "active",
                                                 "position", "rotation", "scale", "components", "children"};
// An instance has no "components" or "children" of its own: its parts come from the template and
// are changed through "override".
const std::vector<std::string> kInstanceMembers = {"instance", "id",       "name",     "tag",   "layer",
                                                   "active",   "position", "rotation", "scale", "override"};
const std::vector<std::string> kComponentMembers = {"type", "id", "enabled", "fields"};
const std::vector<std::string> kSelectorMembers = {"ref", "component"};

std::string inQuotes(std::string_view text) {
    return describeJson(JsonValue(std::string(text)));
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Returns null for a value that is not an object as well as for a missing member, so callers such
// as createNode may ask before they have checked the kind of value.
const JsonValue* member(const JsonValue& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// Original handles to their copies' (objects and components alike: handle indices are
// unique across both kinds).
class Mapping {
public:
    void add(RawHandle from, RawHandle to) { table_[key(from)] = to; }
    // A handle that is not in the table comes back unchanged. That keeps references from a copied
    // part to something outside the copied hierarchy pointing where they did.
    RawHandle map(RawHandle h) const {
        auto it = table_.find(key(h));
        return it == table_.end() ? h : it->second;
    }

private:
    // The index fills the upper 32 bits and the generation the lower ones: index 3 with generation
    // 2 becomes 3 * 2^32 + 2. Two handles with the same index but different generations stay
    // apart.
    static std::uint64_t key(RawHandle h) { return (std::uint64_t{h.index} << 32) | h.generation; }
    std::unordered_map<std::uint64_t, RawHandle> table_;
};

// Rewrites handles in place. makeInstance runs it over a finished template copy, when the mapping
// holds every part of that copy.
class MappingVisitor final : public RefVisitor {
public:
    explicit MappingVisitor(const Mapping& mapping) : mapping_(mapping) {}
    void object(RawHandle& h) override { h = mapping_.map(h); }
    void component(RawHandle& h) override { h = mapping_.map(h); }

private:
    const Mapping& mapping_;
};

// What an id names: an object, a component, or an instance not made yet.
struct Target {
    SceneObject* object = nullptr;
    Component* component = nullptr;
    // Index into instances_, or -1. It stays set after makeInstance has filled `object`, so "not
    // made yet" is an index of 0 or more together with a null object.
    int instance = -1;
};

// The parsed document has to live as long as the loader works, because component and instance
// entries point into it.
struct SourceFile {
    std::string display;
    JsonValue json;
};

// A component made in the first pass whose field values wait for the second.
struct ComponentEntry {
    Component* component;
    const JsonValue* fields;  // null: no fields given
    int file;
};

// An instance recorded in the first pass and copied in the second. `source` stays null when its
// template was not found and is cleared when it closes a cycle; visit makes a copy only while it
// is set, so sourceUnit counts only then.
struct InstanceEntry {
    const JsonValue* json;
    int file;
    SceneObject* parent;  // null for a scene root
    int unit;
    std::string where;                        // for messages before the copy exists
    std::string id;                           // empty: none, or not registered
    std::vector<SceneObject*> laterSiblings;  // plain siblings after it, in order
    SceneObject* source = nullptr;
    int sourceUnit = -1;
    SceneObject* copy = nullptr;
};

// A root template, or (the last one) the scene's own objects.
struct Unit {
    // Null for the scene's own unit, and for a template whose object could not be created.
    // Messages print "?" in that case.
    SceneObject* root = nullptr;
    int file = 0;
    std::vector<int> instances;
    std::vector<ComponentEntry> components;
    // visit moves a unit from New to Visiting to Done. Meeting a template that is still Visiting
    // means that the chain of instances has come back to it.
    enum State { New, Visiting, Done } state = New;
    int heaviest = -1;  // the template of its largest copy, for messages
    std::size_t heaviestParts = 0;
};

// Objects and components in a hierarchy.
std::size_t countParts(const SceneObject& object) {
    std::size_t parts = 1 + object.components().size();
    for (const SceneObject* child : object.children()) parts += countParts(*child);
    return parts;
}

class Loader;

// Field reads of one component: fault lines carry the file, the object path and the field
// path; references resolve against the load's ids and roots.
class FieldContext final : public ReadContext {
public:
    // `base` is where "." and "./" paths start, and null refuses them. `mapping` turns parts of a
    // template into the parts of its copy; null leaves handles as resolved.
    FieldContext(Loader& loader, std::string prefix, SceneObject* base, const Mapping* mapping)
        : loader_(loader), prefix_(std::move(prefix)), base_(base), mapping_(mapping) {}
    void fault(const std::string& message) override;
    void pushPath(const std::string& part) override { path_.push_back(part); }
    void popPath() override {
        if (!path_.empty()) path_.pop_back();
    }
    RawHandle resolveObject(const JsonValue& reference) override;
    RawHandle resolveComponent(const JsonValue& reference, const std::function<bool(const Component*)>& accepts,
                               std::string_view typeName) override;

private:
    // Needed for overrides: an id given inside a template names the template's own part, while the
    // overridden copy must point to its counterpart in the copy.
    RawHandle mapped(RawHandle h) const { return mapping_ ? mapping_->map(h) : h; }
    Loader& loader_;
    std::string prefix_;
    std::vector<std::string> path_;
    SceneObject* base_;
    const Mapping* mapping_;
};

class Loader {
public:
    // The size of the vector at the start is kept so that faults the caller already had count
    // neither towards the limit nor towards the result of run.
    Loader(Engine& engine, const AssetFiles& assets, std::vector<std::string>& faults)
        : engine_(engine), assets_(assets), faults_(faults), firstFault_(faults.size()) {}

    // `fileName` names the scene file in messages.
    bool run(std::string_view fileName, std::string_view text);
    void teardown();
    void fault(const std::string& line);
    bool resolve(const JsonValue& reference, SceneObject* base, ReadContext& context, Target& out, bool selector);

private:
    std::string at(int file, const std::string& where) const { return files_[file].display + ": " + where + ": "; }
    bool checkMembers(const JsonValue& j, const std::vector<std::string>& known, const std::string& prefix);
    void loadTemplateFiles(const JsonValue& list, int sceneFile);
    void createChildren(const JsonValue& list, int file, SceneObject* parent, int unit, bool asTemplate);
    void createNode(const JsonValue& j, int file, SceneObject* parent, int unit, bool asTemplate,
                    const std::string& where, std::vector<int>& openInstances);
    SceneObject* createObject(const JsonValue& j, int file, SceneObject* parent, int unit, bool asTemplate,
                              const std::string& where);
    void readObjectMembers(const JsonValue& j, int file, SceneObject& object);
    void createComponents(const JsonValue& list, int file, SceneObject& object, int unit);
    bool registerId(const JsonValue& id, int file, const std::string& where, Target target);
    // Files the root under the name it has at this moment; a later rename would not move the
    // entry. makeInstance therefore applies the "name" member first. Templates and live objects
    // share this table, so equal names among them are ambiguous to resolvePath.
    void addRoot(SceneObject* root) {
        roots_.push_back(root);
        rootsByName_[root->name()].push_back(root);
    }
    void findSources();
    void visit(int unit, std::vector<int>& stack);
    void makeInstance(InstanceEntry& instance);
    void applyOverrides(const JsonValue& overrides, InstanceEntry& instance, const Mapping& mapping);
    SceneObject* copyAsTemplate(const SceneObject& original, SceneObject* parent, bool root, Mapping& mapping);
    void readFields(Component& component, const JsonValue& fields, int file, SceneObject* base, const Mapping* mapping);
    void runChecks(const Component& component, int file);
    bool resolvePath(const std::string& text, SceneObject* base, ReadContext& context, Target& out);
    // Counts what the load builds: false, with one fault for the whole load, once the scene
    // would build more than kMaxSceneParts objects and components.
    bool admit(std::size_t parts, const std::string& prefix, const std::string& detail = {});
    std::string chainFrom(int unit) const;

    Engine& engine_;
    const AssetFiles& assets_;
    std::vector<std::string>& faults_;
    std::size_t firstFault_;
    // Faults past kMaxSceneFaults, which are counted and not stored.
    std::size_t dropped_ = 0;
    // Index 0 is the scene file and the template files follow. The `file` numbers passed around
    // are indices into this vector.
    std::vector<SourceFile> files_;
    // One set of ids for the whole load: objects, components and instances of all its files share
    // it.
    std::map<std::string, Target, std::less<>> ids_;
    // Where each id was first registered, quoted when a duplicate turns up.
    std::map<std::string, std::string, std::less<>> idWhere_;
    std::vector<SceneObject*> roots_;  // every root this load made, in order
    std::map<std::string, std::vector<SceneObject*>, std::less<>> rootsByName_;
    // Holds template roots and no other object, so it also answers whether an instance's reference
    // names a template.
    std::map<const SceneObject*, int> unitOfRoot_;
    // Templates of the template files first, then the scene's templates, then the scene's own
    // objects. Complete after the first pass, so visit can hold a reference to an element while it
    // recurses.
    std::vector<Unit> units_;
    // Grows during the first pass, so units and sibling lists keep indices into it and not
    // pointers.
    std::vector<InstanceEntry> instances_;
    std::vector<std::pair<Component*, int>> overridden_;  // copied components given fields
    std::size_t built_ = 0;                               // objects and components made so far
    bool overLimit_ = false;
};

// Joins the path parts with dots, except before a part that starts with '[': "Gun", "sounds",
// "[2]", "clip" reads "Gun.sounds[2].clip". With an empty path the message follows the prefix
// directly.
void FieldContext::fault(const std::string& message) {
    std::string path;
    for (const std::string& part : path_) {
        if (!path.empty() && (part.empty() || part.front() != '[')) path += '.';
        path += part;
    }
    loader_.fault(prefix_ + path + (path.empty() ? "" : ": ") + message);
}

RawHandle FieldContext::resolveObject(const JsonValue& reference) {
    Target t;
    // The last argument is false, so a {"ref", "component"} object is refused where an object is
    // wanted. On success either t.component or t.object is set, and the component case is turned
    // away next.
    if (!loader_.resolve(reference, base_, *this, t, false)) return {};
    if (t.component) {
        fault(describeJson(reference) + " names a " + t.component->type().name + " component, expected an object");
        return {};
    }
    return mapped(t.object->handle());
}

RawHandle FieldContext::resolveComponent(const JsonValue& reference,
                                         const std::function<bool(const Component*)>& accepts,
                                         std::string_view typeName) {
    Target t;
    if (!loader_.resolve(reference, base_, *this, t, true)) return {};
    Component* chosen = t.component;
    if (chosen) {
        // A component named directly still has to pass the field's type test; the id alone does
        // not settle it.
        if (!accepts(chosen)) {
            fault(describeJson(reference) + " is a " + chosen->type().name + ", expected a reference to " +
                  std::string(typeName));
            return {};
        }
    } else {
        // Counts all matches but remembers the first. It is used when the count is exactly 1; with
        // two matches the reference is refused, because picking by order would change its meaning
        // when components are moved.
        int count = 0;
        for (const auto& c : t.object->components())
            if (accepts(c.get()) && count++ == 0) chosen = c.get();
        if (count == 0) {
            fault(describeJson(reference) + " (" + t.object->path() + ") has no component of type " +
                  std::string(typeName));
            return {};
        }
        if (count > 1) {
            fault(describeJson(reference) + " (" + t.object->path() + ") has " + std::to_string(count) +
                  " components of type " + std::string(typeName) +
                  "; name one with a component id or {\"ref\": ..., \"component\": ...}");
            return {};
        }
    }
    // Mapping comes last: the type tests and the messages above work on the part that the
    // reference names, and the field gets its counterpart in the copy.
    return mapped(chosen->handle());
}

void Loader::fault(const std::string& line) {
    // Once the limit is reached a line is counted and not stored. run adds one closing line with
    // that count.
    if (faults_.size() - firstFault_ >= kMaxSceneFaults) {
        ++dropped_;
        return;
    }
    faults_.push_back(line);
    // The cast matters where char is signed: bytes of UTF-8 text above 0x7F would be negative
    // there, and so less than 0x20, and would turn into '?'.
    for (char& ch : faults_.back())  // one line per fault, whatever the names hold
        if (static_cast<unsigned char>(ch) < 0x20) ch = '?';
}

// `j` must be an object, since it.key() throws for other JSON values; the callers check that
// first. All unknown members are reported, and the callers here go on reading the known ones.
bool Loader::checkMembers(const JsonValue& j, const std::vector<std::string>& known, const std::string& prefix) {
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) != known.end()) continue;
        fault(prefix + "unknown member " + inQuotes(it.key()) + " (known: " + joined(known) + ")");
        ok = false;
    }
    return ok;
}

bool Loader::admit(std::size_t parts, const std::string& prefix, const std::string& detail) {
    // Subtracting avoids an overflow of built_ + parts, and built_ does not pass the limit, so the
    // difference cannot wrap. With 3 places left, 3 parts are admitted and 4 are refused. After a
    // refusal even 1 part is refused, which stops the whole build from growing further.
    if (!overLimit_ && parts <= kMaxSceneParts - built_) {
        built_ += parts;
        return true;
    }
    if (!overLimit_)
        fault(prefix + "the scene would build more than " + std::to_string(kMaxSceneParts) + " objects and components" +
              detail);
    overLimit_ = true;
    return false;
}

// The unit, the template of its largest copy, that one's, and so on: "T3 -> T2 -> T1".
std::string Loader::chainFrom(int unit) const {
    std::string chain;
    // A unit without copies has heaviest -1, which ends the chain. The step count bounds the
    // length of the message when templates are nested very deeply.
    for (int u = unit, steps = 0; u >= 0 && steps < 64; u = units_[u].heaviest, ++steps)
        chain += (chain.empty() ? "" : " -> ") + (units_[u].root ? units_[u].root->name() : std::string("?"));
    return chain;
}

// Returns true when the load added no fault. The first two returns happen before any object
// exists; after that, faults do not stop the work, so that as many as possible are reported
// together.
bool Loader::run(std::string_view fileName, std::string_view text) {
    files_.push_back({std::string(fileName), JsonValue()});
    // This reference and `scene` below point into files_, which loadTemplateFiles may reallocate.
    // Do not use them after that call; the later steps index files_ again.
    const std::string& display = files_[0].display;
    std::string why;
    if (!parseJsonText(text, files_[0].json, why)) {
        fault(display + ": not JSON: " + why);
        return false;
    }
    const JsonValue& scene = files_[0].json;
    if (!scene.is_object()) {
        fault(display + ": expected a scene {\"objects\": [...]}, found " + describeJson(scene));
        return false;
    }
    checkMembers(scene, kSceneMembers, display + ": ");
    if (const JsonValue* name = member(scene, "name"); name && !name->is_string())
        fault(display + ": name: expected a text, found " + describeJson(*name));
    if (const JsonValue* list = member(scene, "templateFiles")) loadTemplateFiles(*list, 0);

    // Pass one: every object, template and component exists before any field is read, so
    // that references may point forward. Instances wait for their templates.
    auto createRoots = [&](int f, const char* key, bool asTemplate) {
        const JsonValue* list = member(files_[f].json, key);
        if (!list) return;
        if (!list->is_array()) {
            fault(files_[f].display + ": " + key + ": expected a list, found " + describeJson(*list));
            return;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const JsonValue& j = (*list)[i];
            std::string where = std::string(key) + "[" + std::to_string(i) + "]";
            if (asTemplate) {
                if (member(j, "instance")) {
                    fault(at(f, where) +
                          "a template cannot itself be an instance; make it an object with the instance as a child");
                    continue;
                }
                // The unit is added before its object is made because createComponents and
                // createNode store their entries in units_[unit] while the object is being built.
                units_.push_back(Unit{nullptr, f, {}, {}, Unit::New});
                units_.back().root = createObject(j, f, nullptr, static_cast<int>(units_.size()) - 1, true, where);
                if (units_.back().root) unitOfRoot_[units_.back().root] = static_cast<int>(units_.size()) - 1;
            } else {
                // Each root gets a fresh list because sibling order is tracked under a parent
                // only: createNode adds nothing to laterSiblings for roots.
                std::vector<int> noSiblings;
                createNode(j, f, nullptr, static_cast<int>(units_.size()) - 1, false, where, noSiblings);
            }
        }
    };
    // The order of the units does not have to follow which template uses which; visit goes to the
    // needed ones first.
    for (int f = 1; f < static_cast<int>(files_.size()); ++f) createRoots(f, "templates", true);
    createRoots(0, "templates", true);
    units_.push_back(Unit{nullptr, 0, {}, {}, Unit::New});  // the scene's own objects, last
    createRoots(0, "objects", false);

    // Pass two: templates in the order their instances need them, then the scene.
    findSources();
    std::vector<int> stack;
    for (int u = 0; u < static_cast<int>(units_.size()); ++u) visit(u, stack);

    // Checks wait until all fields and overrides have been read, as a component checked earlier
    // could still lack values that the file gives it.
    for (const Unit& unit : units_)
        for (const ComponentEntry& entry : unit.components) runChecks(*entry.component, entry.file);
    // Copies given new fields are checked on their own, since their values differ from those of
    // the template component that the loop above checked.
    for (const auto& [component, f] : overridden_) runChecks(*component, f);

    // Added directly to the vector, because fault() would only count this line too.
    if (dropped_ > 0) faults_.push_back("... and " + std::to_string(dropped_) + " more faults");
    return faults_.size() == firstFault_;
}

// A bad entry is reported and skipped while the remaining files are still read. Files that pass
// are appended to files_, and run creates their templates afterwards.
void Loader::loadTemplateFiles(const JsonValue& list, int sceneFile) {
    const std::string prefix = files_[sceneFile].display + ": templateFiles";
    if (!list.is_array()) {
        fault(prefix + ": expected a list of file names, found " + describeJson(list));
        return;
    }
    // A file taken twice would register its ids twice and give two roots for each template name,
    // so a repeated name is reported once here instead.
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = prefix + "[" + std::to_string(i) + "]: ";
        if (!list[i].is_string()) {
            fault(where + "expected a file name, found " + describeJson(list[i]));
            continue;
        }
        std::string name = list[i].get<std::string>();
        std::string why;
        if (!AssetFiles::checkName(name, why)) {
            fault(where + inQuotes(name) + ": " + why);
            continue;
        }
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            fault(where + inQuotes(name) + " is listed twice");
            continue;
        }
        // Noted before reading, so a file that fails to load and is listed again gives "listed
        // twice" and is not read a second time.
        seen.push_back(name);
        SourceFile source{assets_.display(name), JsonValue()};
        if (!assets_.readJson(name, source.json, why)) {
            fault(where + source.display + ": " + why);
            continue;
        }
        if (!source.json.is_object()) {
            fault(source.display + ": expected a template file {\"templates\": [...]}, found " +
                  describeJson(source.json));
            continue;
        }
        checkMembers(source.json, kTemplateFileMembers, source.display + ": ");
        files_.push_back(std::move(source));
    }
}

// Each parent has its own openInstances list, passed to createNode for one child after the other,
// so sibling order is recorded separately at each level.
void Loader::createChildren(const JsonValue& list, int file, SceneObject* parent, int unit, bool asTemplate) {
    std::vector<int> openInstances;  // instances among the siblings so far
    for (std::size_t i = 0; i < list.size(); ++i)
        createNode(list[i], file, parent, unit, asTemplate, parent->path() + ": children[" + std::to_string(i) + "]",
                   openInstances);
}

void Loader::createNode(const JsonValue& j, int file, SceneObject* parent, int unit, bool asTemplate,
                        const std::string& where, std::vector<int>& openInstances) {
    if (member(j, "instance")) {
        instances_.push_back(InstanceEntry{&j, file, parent, unit, where, {}, {}});
        const int index = static_cast<int>(instances_.size()) - 1;
        openInstances.push_back(index);
        units_[unit].instances.push_back(index);
        // The id is kept in the entry only if it was registered. After a duplicate, makeInstance
        // would otherwise write its copy into the target of the id's first holder.
        if (const JsonValue* id = member(j, "id"))
            if (registerId(*id, file, where, Target{nullptr, nullptr, index}))
                instances_[index].id = id->get<std::string>();
        return;
    }
    SceneObject* child = createObject(j, file, parent, unit, asTemplate, where);
    if (child && parent)
        for (int k : openInstances) instances_[k].laterSiblings.push_back(child);
}

SceneObject* Loader::createObject(const JsonValue& j, int file, SceneObject* parent, int unit, bool asTemplate,
                                  const std::string& where) {
    if (!j.is_object()) {
        fault(at(file, where) + "expected an object {\"name\": ...}, found " + describeJson(j));
        return nullptr;
    }
    // Counted before anything is made. A refused object returns null, and its components and
    // children are not visited.
    if (!admit(1, at(file, where))) return nullptr;
    // An object without a name goes by its place in the file: "objects[1]", "Canvas/children[2]".
    std::string name = where.substr(where.rfind(": ") == std::string::npos ? 0 : where.rfind(": ") + 2);
    const JsonValue* nameJson = member(j, "name");
    // The place name only lets the work go on and gives the messages a path: a missing or non-text
    // name is still a fault below and refuses the scene.
    if (nameJson && nameJson->is_string()) name = nameJson->get<std::string>();
    SceneObject* object = asTemplate ? engine_.createTemplate(name, parent) : engine_.createObject(name, parent);
    if (!parent) addRoot(object);
    const std::string prefix = files_[file].display + ": " + object->path() + ": ";
    if (!nameJson)
        fault(at(file, where) + "name: missing (every object has a name)");
    else if (!nameJson->is_string())
        fault(at(file, where) + "name: expected a text, found " + describeJson(*nameJson));
    checkMembers(j, kObjectMembers, prefix);
    // Registered under the object itself, so references read in the second pass find it whether it
    // stands earlier or later in the file.
    if (const JsonValue* id = member(j, "id")) registerId(*id, file, object->path(), Target{object, nullptr, -1});
    readObjectMembers(j, file, *object);
    if (const JsonValue* list = member(j, "components")) {
        if (list->is_array())
            createComponents(*list, file, *object, unit);
        else
            fault(prefix + "components: expected a list, found " + describeJson(*list));
    }
    if (const JsonValue* list = member(j, "children")) {
        if (list->is_array())
            createChildren(*list, file, object, unit, asTemplate);
        else
            fault(prefix + "children: expected a list, found " + describeJson(*list));
    }
    return object;
}

// Tag, layer, active flag and transform of an object or an instance's copy.
void Loader::readObjectMembers(const JsonValue& j, int file, SceneObject& object) {
    // Also used on an instance's copy, where a member that is absent leaves the value copied from
    // the template. No references are read here, so the context has neither base nor mapping and
    // serves for fault lines.
    FieldContext context(*this, files_[file].display + ": " + object.path() + ": ", nullptr, nullptr);
    if (const JsonValue* tag = member(j, "tag")) {
        context.pushPath("tag");
        if (tag->is_string())
            object.setTag(tag->get<std::string>());
        else
            context.fault("expected a text, found " + describeJson(*tag));
        context.popPath();
    }
    if (const JsonValue* layer = member(j, "layer")) {
        context.pushPath("layer");
        // A number written as 5.0 is refused, because the JSON library stores it as floating point
        // and is_number_integer is false for it.
        if (layer->is_number_integer() && layer->get<std::int64_t>() >= 0 && layer->get<std::int64_t>() <= 31 &&
            !(layer->is_number_unsigned() && layer->get<std::uint64_t>() > 31))
            object.setLayer(static_cast<int>(layer->get<std::int64_t>()));
        else
            context.fault("expected an integer from 0 to 31, found " + describeJson(*layer));
        context.popPath();
    }
    if (const JsonValue* active = member(j, "active")) {
        context.pushPath("active");
        if (active->is_boolean())
            object.setActive(active->get<bool>());
        else
            context.fault("expected true or false, found " + describeJson(*active));
        context.popPath();
    }
    // Shared by the three reads below. The values are used only if readFloats returns true, so a
    // bad vector leaves that part of the transform as it was.
    float v[3];
    if (const JsonValue* p = member(j, "position")) {
        context.pushPath("position");
        if (readFloats(v, 3, *p, context, "a position [x, y, z]")) object.setLocalPosition(Vec3(v[0], v[1], v[2]));
        context.popPath();
    }
    if (const JsonValue* r = member(j, "rotation")) {
        context.pushPath("rotation");
        if (readFloats(v, 3, *r, context, "Euler angles in degrees [x, y, z]"))
            object.setLocalEulerAngles(Vec3(v[0], v[1], v[2]));
        context.popPath();
    }
    if (const JsonValue* s = member(j, "scale")) {
        context.pushPath("scale");
        if (readFloats(v, 3, *s, context, "a scale [x, y, z]")) object.setLocalScale(Vec3(v[0], v[1], v[2]));
        context.popPath();
    }
}

// Makes the components in file order and leaves their "fields" unread. An entry without a usable
// type is skipped, while a fault in "enabled", "id" or "fields" still leaves the component in
// place so that later steps can report on it.
void Loader::createComponents(const JsonValue& list, int file, SceneObject& object, int unit) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonValue& j = list[i];
        const std::string where = object.path() + ": components[" + std::to_string(i) + "]";
        const std::string prefix = at(file, where);
        if (!j.is_object()) {
            fault(prefix + "expected a component {\"type\": ...}, found " + describeJson(j));
            continue;
        }
        checkMembers(j, kComponentMembers, prefix);
        const JsonValue* typeJson = member(j, "type");
        if (!typeJson || !typeJson->is_string()) {
            fault(prefix + "type: expected a component type name, found " +
                  (typeJson ? describeJson(*typeJson) : "nothing"));
            continue;
        }
        const std::string typeName = typeJson->get<std::string>();
        const TypeInfo* type = TypeRegistry::global().find(typeName);
        if (!type) {
            fault(prefix + "unknown component type " + inQuotes(typeName));
            continue;
        }
        // A type can be registered without a create function; it is then known by name but a scene
        // file cannot ask for it.
        if (!type->create) {
            fault(prefix + typeName + " cannot be made from a scene file");
            continue;
        }
        // Returns instead of continuing: once over the limit, admit refuses each further entry
        // too.
        if (!admit(1, prefix)) return;
        Component* component = object.addComponentPtr(type->create());
        if (const JsonValue* enabled = member(j, "enabled")) {
            if (enabled->is_boolean())
                component->setEnabled(enabled->get<bool>());
            else
                fault(prefix + "enabled: expected true or false, found " + describeJson(*enabled));
        }
        if (const JsonValue* id = member(j, "id")) registerId(*id, file, where, Target{nullptr, component, -1});
        const JsonValue* fields = member(j, "fields");
        if (fields && !fields->is_object()) {
            fault(prefix + "fields: expected {\"field\": value, ...}, found " + describeJson(*fields));
            // Treated from here on as having no fields, so visit does not iterate over a value of
            // the wrong kind.
            fields = nullptr;
        }
        units_[unit].components.push_back({component, fields, file});
    }
}

bool Loader::registerId(const JsonValue& id, int file, const std::string& where, Target target) {
    const std::string prefix = at(file, where);
    if (!id.is_string() || id.get<std::string>().empty()) {
        fault(prefix + "id: expected a non-empty text, found " + describeJson(id));
        return false;
    }
    const std::string name = id.get<std::string>();
    // resolvePath takes a leading '#' as the mark of an id and ends the id at the first '/', so an
    // id holding '/' could not be referred to.
    if (name.find('/') != std::string::npos || name.front() == '#') {
        fault(prefix + "id: " + inQuotes(name) + " may not hold '/' or start with '#'");
        return false;
    }
    // emplace leaves an existing entry alone, so the first holder of an id keeps it and the
    // duplicate is reported with the place of that first one.
    auto [it, added] = ids_.emplace(name, target);
    if (!added) {
        fault(prefix + "id: duplicate id " + inQuotes(name) + " (first at " + idWhere_[name] + ")");
        return false;
    }
    idWhere_[name] = files_[file].display + ": " + where;
    return true;
}

// Runs when all templates exist, so an instance may name a template defined after it or in another
// file. The null base refuses "./" paths here, and the id of another instance fails because its
// copy does not exist yet.
void Loader::findSources() {
    for (InstanceEntry& instance : instances_) {
        const std::string prefix = at(instance.file, instance.where);
        FieldContext context(*this, prefix, nullptr, nullptr);
        context.pushPath("instance");
        const JsonValue& reference = *member(*instance.json, "instance");
        Target t;
        if (!resolve(reference, nullptr, context, t, false)) continue;
        // The id of a component leaves t.object null, which is not in the map, so it is refused
        // here together with children of templates and live objects.
        auto unit = unitOfRoot_.find(t.object);
        if (unit == unitOfRoot_.end()) {
            context.fault(describeJson(reference) + " is not a template (give the root of an entry of \"templates\")");
            continue;
        }
        instance.source = t.object;
        instance.sourceUnit = unit->second;
    }
}

// Depth first: a unit's instances need their templates complete. A unit met again while
// it is being visited closes a cycle.
void Loader::visit(int unit, std::vector<int>& stack) {
    Unit& u = units_[unit];
    // A template used by many instances is completed once; later calls return here.
    if (u.state != Unit::New) return;
    u.state = Unit::Visiting;
    stack.push_back(unit);
    for (int index : u.instances) {
        InstanceEntry& instance = instances_[index];
        if (!instance.source) continue;
        // If T1 holds an instance of T2 and T2 one of T1, visiting T1 leads to T2, whose instance
        // finds T1 still Visiting. The stack is then T1, T2 and the message reads "T1 -> T2 ->
        // T1".
        if (units_[instance.sourceUnit].state == Unit::Visiting) {
            std::string chain;
            auto from = std::find(stack.begin(), stack.end(), instance.sourceUnit);
            for (auto it = from; it != stack.end(); ++it)
                chain += (units_[*it].root ? units_[*it].root->name() : std::string("?")) + " -> ";
            chain += instance.source->name();
            fault(at(instance.file, instance.where) +
                  "instance: templates instantiate each other in a cycle: " + chain);
            // Cleared so that the loop further down makes no copy from a template that is still
            // incomplete.
            instance.source = nullptr;
            continue;
        }
        visit(instance.sourceUnit, stack);
    }
    stack.pop_back();
    // Copies are made once all needed templates are Done and before this unit's own fields are
    // read. Fields such as "./Turret/Barrel" can therefore point into a copy, and "#id" can name
    // one.
    for (int index : u.instances)
        if (instances_[index].source) makeInstance(instances_[index]);
    for (const ComponentEntry& entry : u.components) {
        if (!entry.fields) continue;
        // Relative paths start at the topmost object above the component, which for a template is
        // the template's root. No mapping is needed, because these are the unit's own components
        // and not copies.
        readFields(*entry.component, *entry.fields, entry.file, entry.component->object().root(), nullptr);
        // A stretched rectangle without a size delta fits its anchor box.
        if (auto* rect = dynamic_cast<UIRect*>(entry.component); rect && !member(*entry.fields, "sizeDelta"))
            rect->sizeDeltaFromAnchors();
    }
    // Set last: a template counts as complete only when its copies are made and its fields are
    // read.
    u.state = Unit::Done;
}

// Copies object by object and records each pair of old and new handles. References in the cloned
// components are left alone here, since they may point to a part that has not been copied yet;
// makeInstance rewrites them when the whole tree exists.
SceneObject* Loader::copyAsTemplate(const SceneObject& original, SceneObject* parent, bool root, Mapping& mapping) {
    SceneObject* copy = engine_.createTemplate(root ? original.name() + "(Clone)" : original.name(), parent);
    copy->setTag(original.tag());
    copy->setLayer(original.layer());
    copy->setActive(original.activeSelf());
    copy->setLocalPosition(original.localPosition());
    copy->setLocalRotation(original.localRotation());
    copy->setLocalScale(original.localScale());
    mapping.add(original.handle(), copy->handle());
    for (const auto& c : original.components()) {
        Component* clone = copy->addComponentPtr(c->clone());
        mapping.add(c->handle(), clone->handle());
    }
    for (SceneObject* child : original.children()) copyAsTemplate(*child, copy, false, mapping);
    return copy;
}

// Does for a copy made by the engine what copyAsTemplate does while copying: it walks both trees
// side by side and pairs parts by position. It has to run before the copy is changed, and the
// smaller count bounds each loop if the two differ.
void addPairs(const SceneObject& original, const SceneObject& copy, Mapping& mapping) {
    mapping.add(original.handle(), copy.handle());
    const std::size_t components = std::min(original.components().size(), copy.components().size());
    for (std::size_t i = 0; i < components; ++i)
        mapping.add(original.components()[i]->handle(), copy.components()[i]->handle());
    const std::size_t children = std::min(original.childCount(), copy.childCount());
    for (std::size_t i = 0; i < children; ++i) addPairs(*original.child(i), *copy.child(i), mapping);
}

// Makes the copy, then applies the instance's own members in a fixed order: name, registration as
// root and id, tag to scale, place among the siblings, overrides. On a refusal by admit the copy
// stays null and so does the object behind its id.
void Loader::makeInstance(InstanceEntry& instance) {
    const JsonValue& j = *instance.json;
    const std::string prefix = at(instance.file, instance.where);
    checkMembers(j, kInstanceMembers, prefix);
    // Templates copied into templates multiply: count the copy before it is made.
    const std::size_t parts = countParts(*instance.source);
    const Unit& container = units_[instance.unit];
    // The growth is quick: a T1 of 10 parts copied ten times into a bare T2 gives 1 + 100 = 101
    // parts, and ten copies of T2 in a bare T3 give 1 + 1010 = 1011.
    if (!admit(parts, prefix + "instance: ",
               "; a copy of " + instance.source->name() + " holds " + std::to_string(parts) +
                   " (templates copied into templates: " +
                   (container.root ? container.root->name() + " -> " : std::string()) + chainFrom(instance.sourceUnit) +
                   ")"))
        return;
    // Remembers the largest copy for chainFrom; of two equally large ones the first stays.
    if (parts > units_[instance.unit].heaviestParts) {
        units_[instance.unit].heaviestParts = parts;
        units_[instance.unit].heaviest = instance.sourceUnit;
    }
    Mapping mapping;
    if (instance.parent && instance.parent->isTemplate()) {
        // Inside a template the copy is a template too; the engine's copy makes live objects.
        instance.copy = copyAsTemplate(*instance.source, instance.parent, true, mapping);
        MappingVisitor remap(mapping);
        // An explicit stack replaces recursion. The order of the walk does not matter, as each
        // component's references are mapped independently.
        std::vector<SceneObject*> stack{instance.copy};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            for (const auto& c : o->components())
                if (c->type().hasRefs) c->type().visitRefs(dynamic_cast<void*>(c.get()), remap);
            for (SceneObject* child : o->children()) stack.push_back(child);
        }
    } else {
        instance.copy = engine_.instantiate(*instance.source, instance.parent);
        // The engine's copy returns no table of its parts, and the overrides below need one to
        // turn template references into references to the copy.
        addPairs(*instance.source, *instance.copy, mapping);
    }
    SceneObject& copy = *instance.copy;
    if (const JsonValue* name = member(j, "name")) {
        if (name->is_string())
            copy.setName(name->get<std::string>());
        else
            fault(prefix + "name: expected a text, found " + describeJson(*name));
    }
    // After the rename, so that paths find the root under its final name.
    if (!instance.parent) addRoot(&copy);
    // From here on "#id" resolves to this copy; until now resolvePath reported it as not made yet.
    if (!instance.id.empty()) ids_[instance.id].object = &copy;
    readObjectMembers(j, instance.file, copy);
    // Keep the siblings in the file's order: the copy joined its parent last.
    for (SceneObject* later : instance.laterSiblings) {
        later->setParent(nullptr, false);
        later->setParent(instance.parent, false);
    }
    if (const JsonValue* overrides = member(j, "override")) applyOverrides(*overrides, instance, mapping);
}

// Walks three levels: path in the copy, component type, fields. {"Barrel": {"Gun": {"ammo": 5}}}
// sets the field "ammo" of the Gun component on the child Barrel. A fault at one level skips that
// entry and the rest are still applied.
void Loader::applyOverrides(const JsonValue& overrides, InstanceEntry& instance, const Mapping& mapping) {
    SceneObject& copy = *instance.copy;
    const std::string& display = files_[instance.file].display;
    if (!overrides.is_object()) {
        fault(display + ": " + copy.path() + ": override: expected {\"child/path\": {\"Type\": {...}}}, found " +
              describeJson(overrides));
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& path = it.key();
        // An empty path or "." means the copy's own root.
        SceneObject* target = path.empty() || path == "." ? &copy : copy.find(path);
        const std::string prefix = display + ": " + copy.path() + ": override " + inQuotes(path) + ": ";
        if (!target) {
            fault(prefix + "no such object in the copy of " + instance.source->name());
            continue;
        }
        if (!it.value().is_object()) {
            fault(prefix + "expected {\"Type\": {\"field\": value}}, found " + describeJson(it.value()));
            continue;
        }
        for (auto typeIt = it.value().begin(); typeIt != it.value().end(); ++typeIt) {
            // The first component with exactly this type name gets the fields; a second one of the
            // same type on the object cannot be reached this way. The names met on the way are
            // kept for the fault line.
            Component* component = nullptr;
            std::vector<std::string> present;
            for (const auto& c : target->components()) {
                present.push_back(c->type().name);
                if (!component && c->type().name == typeIt.key()) component = c.get();
            }
            if (!component) {
                fault(prefix + "no " + typeIt.key() + " component on " + target->path() +
                      " (it has: " + (present.empty() ? std::string("none") : joined(present)) + ")");
                continue;
            }
            if (!typeIt.value().is_object()) {
                fault(prefix + typeIt.key() + ": expected {\"field\": value, ...}, found " +
                      describeJson(typeIt.value()));
                continue;
            }
            // With the copy as base, "./" paths lead straight to parts of the copy, which the
            // mapping leaves unchanged. An "#id" of a template part resolves to the template and
            // is then mapped to the copy.
            readFields(*component, typeIt.value(), instance.file, &copy, &mapping);
            overridden_.emplace_back(component, instance.file);
        }
    }
}

void Loader::readFields(Component& component, const JsonValue& fields, int file, SceneObject* base,
                        const Mapping* mapping) {
    const TypeInfo& type = component.type();
    FieldContext context(*this, files_[file].display + ": " + component.object().path() + ": ", base, mapping);
    // Stays on the path for the whole call, so fault lines read "Type.field: ...". The context
    // ends with the function, so it needs no matching popPath.
    context.pushPath(type.name);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        context.pushPath(it.key());
        if (const FieldDesc* field = type.findField(it.key())) {
            // The cast to void* gives the address of the complete object, whatever its real class.
            // A plain conversion from Component* would give the address of the Component part,
            // which can differ when a class has several bases.
            field->read(dynamic_cast<void*>(&component), it.value(), context);
        } else {
            std::vector<std::string> known;
            for (const FieldDesc& f : type.fields) known.push_back(f.name);
            context.fault("unknown field (" + type.name +
                          " has: " + (known.empty() ? std::string("none") : joined(known)) + ")");
        }
        context.popPath();
    }
    // What was read replaced hooks (the items of a list, the hooks of a record) by new ones
    // that know no owner yet: every hook of the component learns it again.
    if (type.hasHooks) type.bindHooks(dynamic_cast<void*>(&component), component);
}

// Each message from a check becomes a fault, so a component that was read without trouble can
// still refuse the scene.
void Loader::runChecks(const Component& component, int file) {
    std::vector<std::string> found;
    for (const SetupCheck& check : component.type().checks) check(component, found);
    for (const std::string& message : found)
        fault(files_[file].display + ": " + component.object().path() + ": " + component.type().name + ": " + message);
}

// Accepts a text, and where `selector` is true also {"ref": ..., "component": ...}. It returns
// true with object or component set in `out`, and otherwise false after reporting a fault, so
// callers need no message of their own.
bool Loader::resolve(const JsonValue& reference, SceneObject* base, ReadContext& context, Target& out, bool selector) {
    if (reference.is_object()) {
        if (!selector) {
            context.fault("expected an object reference (\"#id\" or a path), found " + describeJson(reference));
            return false;
        }
        for (auto it = reference.begin(); it != reference.end(); ++it)
            if (std::find(kSelectorMembers.begin(), kSelectorMembers.end(), it.key()) == kSelectorMembers.end()) {
                context.fault("unknown member " + inQuotes(it.key()) + " of a reference (known: ref, component)");
                return false;
            }
        const JsonValue* ref = member(reference, "ref");
        const JsonValue* type = member(reference, "component");
        if (!ref || !ref->is_string() || !type || !type->is_string()) {
            context.fault("expected {\"ref\": \"#id\", \"component\": \"Type\"}, found " + describeJson(reference));
            return false;
        }
        Target t;
        if (!resolvePath(ref->get<std::string>(), base, context, t)) return false;
        if (t.component) {
            context.fault(describeJson(*ref) + " names a component; \"ref\" takes an object");
            return false;
        }
        const std::string typeName = type->get<std::string>();
        // Takes the first component whose type name is equal. This is how a reference can settle
        // which component is meant when several on one object would be accepted.
        for (const auto& c : t.object->components())
            if (c->type().name == typeName) {
                out = Target{t.object, c.get(), -1};
                return true;
            }
        context.fault(describeJson(*ref) + " (" + t.object->path() + ") has no " + typeName + " component");
        return false;
    }
    if (!reference.is_string()) {
        context.fault("expected a reference (\"#id\", a path or null), found " + describeJson(reference));
        return false;
    }
    return resolvePath(reference.get<std::string>(), base, context, out);
}

// "#id", "#id/child/path", "Root/child/path" (from a root object or template of this load),
// "." or "./child/path" (from the root of the hierarchy the field belongs to).
bool Loader::resolvePath(const std::string& text, SceneObject* base, ReadContext& context, Target& out) {
    if (text.empty()) {
        context.fault("expected a reference (\"#id\", a path or null), found \"\"");
        return false;
    }
    SceneObject* start = nullptr;
    std::string_view rest;
    if (text.front() == '#') {
        // For "#gun/Barrel" the slash is at 4, so the id is the 3 characters from 1, "gun", and
        // the rest is "Barrel". Without a slash the id runs to the end of the text.
        const std::size_t slash = text.find('/');
        const std::string_view id =
            std::string_view(text).substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        auto it = ids_.find(id);
        if (it == ids_.end()) {
            context.fault("no object or component has the id " + inQuotes(id));
            return false;
        }
        const Target& t = it->second;
        if (t.instance >= 0 && !t.object) {
            context.fault(inQuotes(text) +
                          " refers to an instance that is not made yet (instances are made after their "
                          "templates: refer to them from the scene)");
            return false;
        }
        if (slash == std::string::npos) {
            out = t;
            return true;
        }
        // A component's id can stand alone as a reference, but there is nothing below a component
        // for a path to continue into.
        if (!t.object) {
            context.fault(inQuotes(text) + ": the id names a component; a path continues from an object");
            return false;
        }
        start = t.object;
        rest = std::string_view(text).substr(slash + 1);
    } else if (text == "." || text.rfind("./", 0) == 0) {
        if (!base) {
            context.fault(inQuotes(text) + ": a relative path needs an enclosing object");
            return false;
        }
        start = base;
        rest = text == "." ? std::string_view{} : std::string_view(text).substr(2);
    } else {
        const std::size_t slash = text.find('/');
        // Without a slash the length is npos, which takes the whole text as the root's name.
        const std::string_view first = std::string_view(text).substr(0, slash);
        auto named = rootsByName_.find(first);
        const std::size_t count = named == rootsByName_.end() ? 0 : named->second.size();
        if (count > 0) start = named->second.front();
        if (count == 0) {
            context.fault("no root object named " + inQuotes(first) +
                          " (a path starts at a root; use \"#id\" or \"./\")");
            return false;
        }
        if (count > 1) {
            context.fault(std::to_string(count) + " root objects are named " + inQuotes(first) + "; refer by \"#id\"");
            return false;
        }
        rest = slash == std::string::npos ? std::string_view{} : std::string_view(text).substr(slash + 1);
    }
    // Without this test "Root/" would leave an empty rest and quietly resolve to Root itself. Now
    // a trailing slash, a doubled one as in "Root//A", and a bare "./" are refused.
    const bool emptyName = text.back() == '/' || text.find("//") != std::string::npos;
    SceneObject* found = rest.empty() ? start : start->find(rest);
    if (!found || emptyName) {
        context.fault("no object at " + inQuotes(text) + " (" + start->path() + " has no " + inQuotes(rest) + ")");
        return false;
    }
    out = Target{found, nullptr, -1};
    return true;
}

// Nothing of a refused scene may last: its objects leave the hierarchy's activity before
// the deferred wakes run (so none of them wakes) and are destroyed at the end of the frame.
void Loader::teardown() {
    // roots_ holds what this load put at the top level and nothing else, so objects that were in
    // the engine before are left alone. Templates are destroyed without being deactivated first.
    for (SceneObject* root : roots_) {
        if (!root->isTemplate()) root->setActive(false);
        engine_.destroy(root);
    }
}

bool load(Engine& engine, const AssetFiles& assets, std::string_view display, std::string_view text,
          std::vector<std::string>& faults) {
    Loader loader(engine, assets, faults);
    // Wakes are held while the scene is built, so no component wakes with its fields unread. run
    // reports failure by its result, so the matching endDeferredWakes is reached for good and
    // refused scenes alike, and teardown has to stay between the two.
    engine.beginDeferredWakes();
    const bool ok = loader.run(display, text);
    if (!ok) loader.teardown();
    engine.endDeferredWakes();
    return ok;
}

}  // namespace

bool loadSceneFile(Engine& engine, const AssetFiles& assets, std::string_view file, std::vector<std::string>& faults) {
    std::string text, why;
    if (!assets.read(file, text, why)) {
        faults.push_back(assets.display(file) + ": " + why);
        return false;
    }
    return load(engine, assets, assets.display(file), text, faults);
}

// `file` serves only as the name in messages here and is not opened. Template files that the text
// lists are still read through `assets`.
bool loadSceneText(Engine& engine, const AssetFiles& assets, std::string_view file, std::string_view text,
                   std::vector<std::string>& faults) {
    return load(engine, assets, file, text, faults);
}

}  // namespace fr
