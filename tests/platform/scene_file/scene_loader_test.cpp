/*
 * Feeds scene files, template files, build lists and catalogues to the loaders and checks the
 * fault lines they give and the objects the engine then holds. The fixture writes the inputs into
 * a temporary folder, runs a loader on them and strips the folder's path from the faults where a
 * test wants short text. A static pointer in TestPart leads to the fixture's list of wakes, which
 * shows what woke and in which order. Refusals are mostly checked the same way: a failed result,
 * the expected fault, and no objects left after one more frame. Component types have to be
 * registered before a scene that uses them is loaded.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/runtime/components.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/scene_file/build_list.hpp"
#include "platform/scene_file/scene_loader.hpp"
#include "platform/ui/ui_rect.hpp"
#include "scene_probe.hpp"

using namespace fr;
using fr::test::TestLabel;
using fr::test::TestPart;

namespace {

using Lines = std::vector<std::string>;

struct SceneFileTest : ::testing::Test {
    std::string root;
    // Declared before the engine and so destroyed after it: the list outlives the components that
    // may write to it.
    Lines wakes;
    Engine engine;

    SceneFileTest() {
        test::registerSceneProbes();
        engine.log().setEcho(nullptr);
        TestPart::wakes = &wakes;
        // mkdtemp replaces the six X's in the buffer it is given, so it needs a writable string,
        // and afterwards the pattern holds the real folder name. If it fails it returns null and
        // root stays empty.
        std::string pattern = (std::filesystem::temp_directory_path() / "scene-files-XXXXXX").string();
        root = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~SceneFileTest() override {
        // The pointer is static and would otherwise outlast the list it points to, dangling into
        // the next test.
        TestPart::wakes = nullptr;
        // The overload with an error code reports a failure instead of throwing, which inside a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    void write(const std::string& relative, const std::string& text) {
        std::filesystem::path path = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps line ends as the test wrote them, which matters for the catalogue text
        // with \r\n. The stream is a temporary, so the file is flushed and closed at the end of
        // this statement, before a loader opens it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Loads `scene` as scenes/s.json; the faults come back without the temporary folder.
    Lines load(const std::string& scene, bool* ok = nullptr) {
        // Each call overwrites the same file, so a test that loads several scenes sees only the
        // latest text.
        write("scenes/s.json", scene);
        Lines faults;
        bool loaded = loadSceneFile(engine, AssetFiles(root), "scenes/s.json", faults);
        if (ok) *ok = loaded;
        for (std::string& line : faults) line = withoutRoot(line);
        return faults;
    }
    std::string withoutRoot(std::string line) const {
        const std::string prefix = root + "/";
        // Erases every occurrence, not just the leading one, because a fault can name two places:
        // a duplicate id gives the file of the second use and, in brackets, the file of the first.
        for (std::size_t at; (at = line.find(prefix)) != std::string::npos;) line.erase(at, prefix.size());
        return line;
    }
    static std::string joinedLines(const Lines& lines) {
        std::string out;
        // The line break comes before each line, so the list starts on its own line under the
        // failure message, and an empty list adds nothing.
        for (const std::string& l : lines) out += "\n  " + l;
        return out;
    }
};

// One row of the fault table. The files are written before the scene is loaded; rows that need
// none leave the member out.
struct BrokenScene {
    const char* what;
    std::string scene;
    std::string fault;  // one of the fault lines starts with this
    std::vector<std::pair<std::string, std::string>> files = {};
};

TEST_F(SceneFileTest, EveryKindOfFaultIsReportedWithFilePathFieldAndExpectation) {
    // Wraps the given JSON as the fields of a single TestPart on a root object A. The second
    // argument is pasted right after A, still inside the objects list, so it has to begin with a
    // comma.
    auto part = [](const std::string& fields, const std::string& more = "") {
        return R"({"objects": [{"name": "A", "components": [{"type": "TestPart", "fields": )" + fields + "}]}" + more +
               "]}";
    };
    // Two more roots for the reference faults. B holds two TestParts and no TestLabel, so "#b" is
    // ambiguous as a partner and has nothing to offer as a label. The id "lbl" belongs to a
    // component rather than an object, so it has the wrong type for a partner and is no object for
    // a target.
    const std::string others =
        R"(, {"name": "B", "id": "b", "components": [{"type": "TestPart"}, {"type": "TestPart"}]},
           {"name": "L", "components": [{"type": "TestLabel", "id": "lbl"}]})";
    // A fault reads file, object path, then the field with its list index and record member, as in
    // TestPart.slots[1].level. An object without a usable name is given by its position, as in
    // objects[1]. Some expectations stop in the middle of a message, since only the start is
    // compared. Two numbers worth knowing: 1e39 fits a double but not a float, whose largest value
    // is about 3.4e38, and {"objects": [ is 13 characters long, so the text ends at column 14.
    const BrokenScene cases[] = {
        {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "scenes/s.json: A: components[0]: unknown component type \"Nope\""},
        {"unknown field", part(R"({"cuont": 1})"),
         "scenes/s.json: A: TestPart.cuont: unknown field (TestPart has: count, speed, text, target, partner, label, "
         "items, slots)"},
        {"wrong value type",
         R"({"objects": [{"name": "Canvas", "children": [{"name": "Money", "components": [{"type": "TestLabel", "fields": {"text": 12}}]}]}]})",
         "scenes/s.json: Canvas/Money: TestLabel.text: expected a text, found 12"},
        {"wrong type in a record of a list", part(R"({"slots": [{"level": 1}, {"level": "x"}]})"),
         "scenes/s.json: A: TestPart.slots[1].level: expected an integer, found \"x\""},
        {"float out of range", part(R"({"speed": 1e300})"),
         "scenes/s.json: A: TestPart.speed: expected a finite number"},
        {"unknown id", part(R"({"target": "#nope"})"),
         "scenes/s.json: A: TestPart.target: no object or component has the id \"nope\""},
        {"unknown path", part(R"({"items": ["A", "A/Missing"]})"),
         "scenes/s.json: A: TestPart.items[1]: no object at \"A/Missing\" (A has no \"Missing\")"},
        {"unknown root", part(R"({"target": "Nowhere/x"})"),
         "scenes/s.json: A: TestPart.target: no root object named \"Nowhere\""},
        {"component of the wrong type", part(R"({"partner": "#lbl"})", others),
         "scenes/s.json: A: TestPart.partner: \"#lbl\" is a TestLabel, expected a reference to TestPart"},
        {"selected component of the wrong type", part(R"({"partner": {"ref": "L", "component": "TestLabel"}})", others),
         "scenes/s.json: A: TestPart.partner: {\"component\":\"TestLabel\",\"ref\":\"L\"} is a TestLabel, expected a "
         "reference to TestPart"},
        {"object without the component", part(R"({"label": "#b"})", others),
         "scenes/s.json: A: TestPart.label: \"#b\" (B) has no component of type TestLabel"},
        {"ambiguous component", part(R"({"partner": "#b"})", others),
         "scenes/s.json: A: TestPart.partner: \"#b\" (B) has 2 components of type TestPart"},
        {"component for an object", part(R"({"target": "#lbl"})", others),
         "scenes/s.json: A: TestPart.target: \"#lbl\" names a TestLabel component, expected an object"},
        {"not a reference", part(R"({"target": 7})"),
         "scenes/s.json: A: TestPart.target: expected a reference (\"#id\", a path or null), found 7"},
        {"duplicate id", R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
         "scenes/s.json: B: id: duplicate id \"x\" (first at scenes/s.json: A)"},
        {"template instantiating itself",
         R"({"templates": [{"name": "R", "id": "r", "children": [{"instance": "#r"}]}]})",
         "scenes/s.json: R: children[0]: instance: templates instantiate each other in a cycle: R -> R"},
        {"templates instantiating each other",
         R"({"templates": [{"name": "P", "id": "p", "children": [{"instance": "#q"}]},
                           {"name": "Q", "id": "q", "children": [{"instance": "Q"}, {"instance": "#p"}]}]})",
         "scenes/s.json: Q: children[0]: instance: templates instantiate each other in a cycle: Q -> Q"},
        {"templates instantiating each other (two)",
         R"({"templates": [{"name": "P", "id": "p", "children": [{"instance": "#q"}]},
                           {"name": "Q", "id": "q", "children": [{"instance": "#p"}]}]})",
         "scenes/s.json: Q: children[0]: instance: templates instantiate each other in a cycle: P -> Q -> P"},
        {"instance of an object", R"({"objects": [{"name": "A", "id": "a"}, {"instance": "#a"}]})",
         "scenes/s.json: objects[1]: instance: \"#a\" is not a template"},
        {"short position", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "scenes/s.json: A: position: expected a position [x, y, z], found [1,2]"},
        {"infinite rotation", R"({"objects": [{"name": "A", "rotation": [0, 1e39, 0]}]})",
         "scenes/s.json: A: rotation: expected Euler angles in degrees [x, y, z] of finite numbers"},
        {"text in a scale", R"({"objects": [{"name": "A", "scale": [1, "2", 1]}]})",
         "scenes/s.json: A: scale: expected a scale [x, y, z] of finite numbers"},
        {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})",
         "scenes/s.json: A: layer: expected an integer from 0 to 31, found 32"},
        {"negative layer", R"({"objects": [{"name": "A", "layer": -1}]})",
         "scenes/s.json: A: layer: expected an integer from 0 to 31, found -1"},
        {"unknown top-level member", R"({"objets": []})",
         "scenes/s.json: unknown member \"objets\" (known: name, templateFiles, templates, objects)"},
        {"unknown object member", R"({"objects": [{"name": "A", "posiiton": [0, 0, 0]}]})",
         "scenes/s.json: A: unknown member \"posiiton\" (known: id, name, tag,"},
        {"object without a name", R"({"objects": [{"name": "A"}, {"tag": "Player"}]})",
         "scenes/s.json: objects[1]: name: missing (every object has a name)"},
        {"child without a name", R"({"objects": [{"name": "Canvas", "children": [{"name": "A"}, {"name": 3}]}]})",
         "scenes/s.json: Canvas: children[1]: name: expected a text, found 3"},
        {"colour above 1",
         R"({"objects": [{"name": "L", "components": [{"type": "TestLabel", "fields": {"color": [1.5, 0, 0]}}]}]})",
         "scenes/s.json: L: TestLabel.color: expected a colour [r, g, b, a] of numbers from 0 to 1, found [1.5,0,0]"},
        {"negative alpha",
         R"({"objects": [{"name": "L", "components": [{"type": "TestLabel", "fields": {"color": [0, 0, 0, -0.1]}}]}]})",
         "scenes/s.json: L: TestLabel.color: expected a colour [r, g, b, a] of numbers from 0 to 1"},
        {"not a scene", "[]", "scenes/s.json: expected a scene {\"objects\": [...]}, found []"},
        {"not JSON", R"({"objects": [)", "scenes/s.json: not JSON: line 1, column 14: "},
        {"nested too deeply", part(std::string(100, '[') + std::string(100, ']')),
         "scenes/s.json: not JSON: nested more than 64 levels deep"},
        {"missing template file", R"({"templateFiles": ["templates/none.json"]})",
         "scenes/s.json: templateFiles[0]: templates/none.json: missing or cannot be opened"},
        {"template file that climbs out", R"({"templateFiles": ["../secret.json"]})",
         "scenes/s.json: templateFiles[0]: \"../secret.json\": a path may not climb out of the assets folder (\"..\")"},
        {"absolute template file", R"({"templateFiles": ["/etc/passwd"]})",
         "scenes/s.json: templateFiles[0]: \"/etc/passwd\": an absolute path is not an asset name"},
        {"template file that is a folder",
         R"({"templateFiles": ["templates"]})",
         "scenes/s.json: templateFiles[0]: templates: not a regular file (a folder)",
         {{"templates/x.json", "{}"}}},
        {"template file not JSON",
         R"({"templateFiles": ["templates/bad.json"]})",
         "scenes/s.json: templateFiles[0]: templates/bad.json: not JSON: ",
         {{"templates/bad.json", "{\"templates\": [}"}}},
        {"enormous template file",
         R"({"templateFiles": ["templates/big.json"]})",
         "scenes/s.json: templateFiles[0]: templates/big.json: larger than 4194304 bytes (4194305)",
         {{"templates/big.json", std::string(AssetFiles::kMaxFileBytes + 1, ' ')}}},
        {"unknown member of a template file",
         R"({"templateFiles": ["templates/t.json"]})",
         "templates/t.json: unknown member \"objects\" (known: templates)",
         {{"templates/t.json", R"({"objects": []})"}}},
        {"set-up check", part(R"({"count": -1})"), "scenes/s.json: A: TestPart: count must be 0 or more, is -1"},
        {"override of a missing child",
         R"({"templates": [{"name": "T", "id": "t"}], "objects": [{"instance": "#t", "override": {"Nope": {}}}]})",
         "scenes/s.json: T(Clone): override \"Nope\": no such object in the copy of T"},
        {"override of a missing component",
         R"({"templates": [{"name": "T", "id": "t"}], "objects": [{"instance": "#t", "override": {".": {"TestPart": {}}}}]})",
         "scenes/s.json: T(Clone): override \".\": no TestPart component on T(Clone) (it has: none)"},
        {"override with a wrong value",
         R"({"templates": [{"name": "T", "id": "t", "components": [{"type": "TestPart"}]}],
             "objects": [{"instance": "#t", "name": "H", "override": {"": {"TestPart": {"count": true}}}}]})",
         "scenes/s.json: H: TestPart.count: expected an integer, found true"},
        {"instance with children",
         R"({"templates": [{"name": "T", "id": "t"}], "objects": [{"instance": "#t", "children": []}]})",
         "scenes/s.json: objects[0]: unknown member \"children\" (known: instance,"},
    };
    for (const BrokenScene& c : cases) {
        SCOPED_TRACE(c.what);
        // Planted before the load, since the scene names them. Rows share one folder, so files of
        // earlier rows are still there; a new row must not count on a file being absent that
        // another row writes.
        for (const auto& [file, text] : c.files) write(file, text);
        wakes.clear();
        // Starts as true, so the check below passes only if the load really reported failure.
        bool ok = true;
        Lines faults = load(c.scene, &ok);
        EXPECT_FALSE(ok);
        bool found = false;
        // rfind with position 0 can match only at the start of the line, which makes it a
        // starts-with test. One matching line is enough; a broken scene may give further faults.
        for (const std::string& line : faults) found = found || line.rfind(c.fault, 0) == 0;
        EXPECT_TRUE(found) << "wanted: " << c.fault << "\ngot:" << joinedLines(faults);
        // The count is taken after a frame, so whatever the refused load had begun to build must
        // be gone by then, and the same frame gives a stray component its chance to wake and be
        // noticed.
        engine.frame(0.02);
        EXPECT_EQ(engine.objectCount(), 0u);
        EXPECT_TRUE(wakes.empty());
    }
}

// Six templates, each ten copies of the one before: a 1 KB file that would build a million objects.
std::string templateChain(int levels) {
    std::string templates = R"({"name": "T1", "id": "t1"})";
    // Each level holds one object plus ten copies of the level below: 1, 11, 111, 1111, 11111 and,
    // at level 6, 111111. The text grows only by ten short references a level.
    for (int level = 2; level <= levels; ++level) {
        std::string children;
        for (int i = 0; i < 10; ++i)
            children += std::string(i ? ", " : "") + "{\"instance\": \"#t" + std::to_string(level - 1) + "\"}";
        templates += ", {\"name\": \"T" + std::to_string(level) + "\", \"id\": \"t" + std::to_string(level) +
                     "\", \"children\": [" + children + "]}";
    }
    // The scene places the last template alone; the lower ones come in through its children.
    return "{\"templates\": [" + templates + "], \"objects\": [{\"instance\": \"#t" + std::to_string(levels) + "\"}]}";
}

// Files that are not what a scene file should be are refused before they are read, each
// with one message naming the file; nothing of them is built.
TEST_F(SceneFileTest, HostileFilesAreRefusedUnread) {
    // Creates an empty file and then sets its length, so a file of 5242880 bytes costs the test no
    // writing. The content does not matter, because the size alone must get it refused.
    auto sized = [&](const std::string& relative, std::uintmax_t bytes) {
        write(relative, "");
        std::filesystem::resize_file(std::filesystem::path(root) / relative, bytes);
    };
    struct Row {
        const char* what;
        // Run after the folder has been emptied, so each row has to create everything it needs,
        // folders included.
        std::function<void()> plant;
        const char* file;   // loaded as a scene, or as the build list if it is build_list.json
        std::string fault;  // the first fault, without the temporary folder
    };
    // The chain's fault falls on children[7], which fits a count that includes the templates
    // themselves. T1 to T5 hold 12345 objects and T6 adds one; seven copies of T5 bring that to
    // 90123, and the eighth, at index 7, would make 101234, above 100000. Changing the limit or
    // the fan-out moves this index.
    std::vector<Row> rows = {
        {"/dev/zero as the scene",
         [&] {
             std::filesystem::create_directories(root + "/scenes");
             std::filesystem::create_symlink("/dev/zero", root + "/scenes/zero.json");
         },
         "scenes/zero.json", "scenes/zero.json: not a regular file (a character device)"},
        {"5 MB scene", [&] { sized("scenes/big.json", 5u << 20); }, "scenes/big.json",
         "scenes/big.json: larger than 4194304 bytes (5242880)"},
        {"5 MB template file",
         [&] {
             sized("templates/big.json", 5u << 20);
             write("scenes/s.json", R"({"templateFiles": ["templates/big.json"]})");
         },
         "scenes/s.json", "scenes/s.json: templateFiles[0]: templates/big.json: larger than 4194304 bytes (5242880)"},
        {"5 MB build list", [&] { sized("build_list.json", 5u << 20); }, "build_list.json",
         "build_list.json: larger than 4194304 bytes (5242880)"},
        {"template chain", [&] { write("scenes/s.json", templateChain(6)); }, "scenes/s.json",
         "scenes/s.json: T6: children[7]: instance: the scene would build more than 100000 objects and components; a "
         "copy of T5 holds 11111 (templates copied into templates: T6 -> T5 -> T4 -> T3 -> T2 -> T1)"},
    };
#ifndef __EMSCRIPTEN__  // the wasm tests' file system (node's, through NODERAWFS) makes no FIFO
    // mkfifo does not create missing folders, so the parent is made first. The ASSERT leaves only
    // this lambda when it fails, not the test, and it compiles here because the lambda returns
    // void.
    auto fifo = [&](const std::string& relative) {
        std::filesystem::create_directories((std::filesystem::path(root) / relative).parent_path());
        ASSERT_EQ(::mkfifo((root + "/" + relative).c_str(), 0644), 0);
    };
    // Opening a FIFO for reading normally blocks until someone writes to it, and nobody does here.
    // A loader that opened the path before looking at its kind would hang the test rather than
    // fail it.
    rows.push_back({"FIFO as the scene", [&] { fifo("scenes/f.json"); }, "scenes/f.json",
                    "scenes/f.json: not a regular file (a FIFO)"});
    rows.push_back({"FIFO as a template file",
                    [&] {
                        fifo("templates/f.json");
                        write("scenes/s.json", R"({"templateFiles": ["templates/f.json"]})");
                    },
                    "scenes/s.json", "scenes/s.json: templateFiles[0]: templates/f.json: not a regular file (a FIFO)"});
    rows.push_back({"FIFO as the build list", [&] { fifo("build_list.json"); }, "build_list.json",
                    "build_list.json: not a regular file (a FIFO)"});
#endif
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Rows reuse names: build_list.json is a large file in one row and a FIFO in another, and
        // mkfifo fails if the path exists. The folder is therefore emptied for every row.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        row.plant();
        Lines faults;
        // The file name picks the loader, and the two report failure differently: the build list
        // comes back empty, the scene loader returns false.
        if (std::string(row.file) == "build_list.json")
            EXPECT_TRUE(loadBuildList(AssetFiles(root), row.file, faults).empty());
        else
            EXPECT_FALSE(loadSceneFile(engine, AssetFiles(root), row.file, faults));
        // An ASSERT, because the next line reads the first element.
        ASSERT_FALSE(faults.empty());
        // Compared whole, unlike the prefix match of the fault table, so this text must follow
        // each change to the message.
        EXPECT_EQ(withoutRoot(faults[0]), row.fault) << joinedLines(faults);
        engine.frame(0.02);
        EXPECT_EQ(engine.objectCount(), 0u);
    }
    // Five levels of the same chain build 11111 objects: a scene may.
    bool ok = false;
    // Shows that the limit stops size and not nesting of templates as such.
    Lines faults = load(templateChain(5), &ok);
    EXPECT_TRUE(ok) << joinedLines(faults);
}

TEST_F(SceneFileTest, AMissingSceneFileIsAFault) {
    Lines faults;
    EXPECT_FALSE(loadSceneFile(engine, AssetFiles(root), "scenes/none.json", faults));
    // The loader is called directly here, so the fault still carries the full path with the
    // temporary folder.
    EXPECT_EQ(faults, (Lines{root + "/scenes/none.json: missing or cannot be opened"}));
    // A scene read by the caller is named as the caller gives it, not as an asset.
    faults.clear();
    // The text is passed in and the name serves only to label the fault; no file of that name has
    // to exist.
    EXPECT_FALSE(loadSceneText(engine, AssetFiles(root), "/tmp/given.json", "[]", faults));
    EXPECT_EQ(faults, (Lines{"/tmp/given.json: expected a scene {\"objects\": [...]}, found []"}));
}

TEST_F(SceneFileTest, ARefusedSceneLeavesNothingAndNothingWakes) {
    write("templates/t.json", R"({"templates": [{"name": "T", "id": "t", "components": [{"type": "TestPart"}]}]})");
    bool ok = true;
    // The single mistake sits in B, a child of A, with sound objects before and after it: a
    // template copy beside B and another at the root. The refusal has to take all of them along,
    // not just the branch with the mistake.
    Lines faults = load(R"({"templateFiles": ["templates/t.json"],
        "objects": [{"name": "A", "components": [{"type": "TestPart"}],
                     "children": [{"instance": "#t"}, {"name": "B", "components": [{"type": "TestPart", "fields": {"count": "x"}}]}]},
                    {"instance": "#t"}]})",
                        &ok);
    EXPECT_FALSE(ok);
    // The whole list is compared, so the sound parts of the scene must not add faults of their
    // own.
    EXPECT_EQ(faults, (Lines{"scenes/s.json: A/B: TestPart.count: expected an integer, found \"x\""}));
    EXPECT_TRUE(wakes.empty());
    // Looked up before any frame has run: the refused object may not be found even in the
    // meantime.
    EXPECT_EQ(engine.findObject("A"), nullptr);
    // Waking could also come late, so the list of wakes is checked once before and once after a
    // frame.
    engine.frame(0.02);
    EXPECT_TRUE(wakes.empty());
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(SceneFileTest, TemplateReferencesPointIntoEachCopyAndOthersStay) {
    // The text holds a // line, so the reader must accept such comments. The fields use the
    // different forms of reference: "." is the object itself, "./Reel/Loader" a path from it,
    // "#id" an object or component by id, and the form with "ref" and "component" picks a
    // component on the object it names. The ids "outside" and "sign" are not defined here but in
    // the scene that includes the file.
    write("templates/harvester.json", R"({
      // A harvester with its loader; the loader points back at its harvester.
      "templates": [{
        "id": "harvester", "name": "Harvester", "tag": "Player", "layer": 8,
        "components": [{"type": "TestPart", "id": "harvesterPart", "fields": {
            "target": "./Reel/Loader", "partner": "#loaderPart", "items": ["#outside", "."],
            "label": {"ref": "#sign", "component": "TestLabel"}}}],
        "children": [{"name": "Reel", "position": [0, 1, 2], "children": [
            {"name": "Loader", "id": "loader", "rotation": [0, 90, 0],
             "components": [{"type": "TestPart", "id": "loaderPart", "fields": {"target": "#harvester", "count": 1}}]}]}]
      }]})");
    bool ok = false;
    // Game comes first and refers to ids defined after it, so references cannot be resolved while
    // the objects are being read in order. "#h1/Reel/Loader" starts at an id and goes on as a
    // path. In the override, "#loaderPart" is an id from the template file, yet it has to mean the
    // loader inside H1.
    Lines faults = load(R"({
      "name": "Level0",
      "templateFiles": ["templates/harvester.json"],
      "objects": [
        {"name": "Game", "components": [{"type": "TestPart", "fields": {"target": "#h1/Reel/Loader", "items": ["#outside", "#harvester"]}}]},
        {"name": "Outside", "id": "outside"},
        {"name": "Sign", "id": "sign", "components": [{"type": "TestLabel", "fields": {"text": "hi"}}]},
        {"instance": "#harvester", "id": "h1", "name": "H1", "position": [1, 2, 3], "scale": [2, 2, 2],
         "override": {"": {"TestPart": {"partner": "#loaderPart"}},
                      "Reel/Loader": {"TestPart": {"count": 5, "target": "#outside"}}}}
      ]})",
                        &ok);
    ASSERT_TRUE(ok) << joinedLines(faults);
    SceneObject* outside = engine.findObject("Outside");
    SceneObject* sign = engine.findObject("Sign");
    SceneObject* harvester = engine.findObject("Harvester", true);
    ASSERT_TRUE(outside && sign && harvester);
    EXPECT_TRUE(harvester->isTemplate());
    EXPECT_EQ(harvester->tag(), "Player");
    EXPECT_EQ(harvester->layer(), 8);

    // A copy made by the game: internal references follow the copy, the rest stay.
    SceneObject* copy = engine.instantiate(*harvester);
    auto* part = copy->getComponent<TestPart>();
    auto* loaderPart = copy->find("Reel/Loader")->getComponent<TestPart>();
    EXPECT_EQ(part->target.get(), copy->find("Reel/Loader"));
    EXPECT_EQ(part->partner.get(), loaderPart);
    // The first item lies outside the template and stays the same object; the second was "." and
    // so turns into the copy.
    EXPECT_EQ(part->items, (std::vector<ObjectRef>{outside, copy}));
    EXPECT_EQ(part->label.get(), sign->getComponent<TestLabel>());
    // The loader refers to its template by the id "harvester"; in the copy this must be the copy's
    // root, or the loader would go on pointing at the template.
    EXPECT_EQ(loaderPart->target.get(), copy);
    EXPECT_NEAR(copy->find("Reel/Loader")->localEulerAngles().y, 90.f, 1e-3f);

    // The scene's instance: the copy's own fields, overrides resolved inside the copy.
    SceneObject* h1 = engine.findObject("H1");
    ASSERT_TRUE(h1);
    auto* h1Part = h1->getComponent<TestPart>();
    auto* h1Loader = h1->find("Reel/Loader")->getComponent<TestPart>();
    EXPECT_EQ(h1->localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(h1->localScale(), Vec3(2));
    // This field was not overridden: it is the template's "./Reel/Loader", resolved within H1.
    EXPECT_EQ(h1Part->target.get(), &h1Loader->object());
    EXPECT_EQ(h1Part->partner.get(), h1Loader);
    // The override replaces the template's count of 1.
    EXPECT_EQ(h1Loader->count, 5);
    EXPECT_EQ(h1Loader->target.get(), outside);

    // Forward references from the scene: into the instance, and to the template itself.
    auto* game = engine.findObject("Game")->getComponent<TestPart>();
    EXPECT_EQ(game->target.get(), &h1Loader->object());
    // Seen from the scene, "#harvester" is the template itself and not one of its copies, although
    // H1 was made from it.
    EXPECT_EQ(game->items, (std::vector<ObjectRef>{outside, harvester}));
    // No frame has run, so the wakes belong to the load and to the instantiate call. Scene objects
    // wake in file order with the parent ahead of its child, and the game's copy follows. The
    // template is missing from the list because it does not wake; Outside and Sign are missing
    // because they carry no TestPart. H1 was named in the file, while the unnamed copy gets
    // "(Clone)".
    EXPECT_EQ(wakes, (Lines{"Game", "H1", "H1/Reel/Loader", "Harvester(Clone)", "Harvester(Clone)/Reel/Loader"}));
}

TEST_F(SceneFileTest, InstancesInsideTemplatesAreTemplatesAndKeepTheSiblingOrder) {
    bool ok = false;
    // Train places Car before Car is defined, and by its name, since Car has no id. The inner
    // instance is given the name "Car" explicitly, and this is the name that the override in the
    // scene uses to reach it.
    Lines faults = load(R"({
      "templates": [
        {"id": "train", "name": "Train", "children": [{"name": "Front"}, {"instance": "Car", "name": "Car"}, {"name": "Back"}]},
        {"name": "Car", "active": false, "components": [{"type": "TestPart", "fields": {"target": ".", "count": 2}}]}
      ],
      "objects": [{"name": "Track", "children": [{"instance": "#train", "override": {"Car": {"TestPart": {"count": 3}}}}]}]})",
                        &ok);
    ASSERT_TRUE(ok) << joinedLines(faults);
    // Collects the names of the direct children in order, so that one comparison checks both which
    // children there are and where they stand.
    auto names = [](const SceneObject& o) {
        Lines out;
        for (SceneObject* child : o.children()) out.push_back(child->name());
        return out;
    };
    SceneObject* train = engine.findObject("Train", true);
    ASSERT_TRUE(train);
    // The instance must stay between its two plain siblings; adding instances after the plain
    // children would give Front, Back, Car.
    EXPECT_EQ(names(*train), (Lines{"Front", "Car", "Back"}));
    SceneObject* car = train->find("Car");
    EXPECT_TRUE(car->isTemplate());
    EXPECT_FALSE(car->activeSelf());
    // "." has to follow each copy: here it is the Car inside Train, and further down the Car
    // inside the placed train.
    EXPECT_EQ(car->getComponent<TestPart>()->target.get(), car);

    SceneObject* placed = engine.findObject("Track/Train(Clone)");
    ASSERT_TRUE(placed);
    EXPECT_EQ(names(*placed), (Lines{"Front", "Car", "Back"}));
    SceneObject* placedCar = placed->find("Car");
    EXPECT_FALSE(placedCar->isTemplate());
    EXPECT_EQ(placedCar->getComponent<TestPart>()->target.get(), placedCar);
    EXPECT_EQ(placedCar->getComponent<TestPart>()->count, 3);
    // The override went to the placed copy alone. A count of 3 here would mean that it had been
    // written into the template.
    EXPECT_EQ(car->getComponent<TestPart>()->count, 2);
    EXPECT_TRUE(wakes.empty());  // the car is inactive, as in its template
}

TEST_F(SceneFileTest, BuildListLoadsScenesByName) {
    // The three scenes differ in where their name comes from: this file names itself, the store
    // has no name and takes that of its file, and the broken one is named by the list.
    write("scenes/a.json", R"({"name": "Level0", "objects": [{"name": "A", "components": [{"type": "TestPart"}]}]})");
    write("scenes/store.json", R"({"objects": [{"name": "S", "components": [{"type": "TestPart"}]}]})");
    write("scenes/bad.json", R"({"objects": [{"name": "X", "layer": 99}]})");
    write("build_list.json", R"({"scenes": [{"file": "scenes/a.json"}, {"file": "scenes/store.json"},
                                            {"name": "Broken", "file": "scenes/bad.json"}]})");
    Lines faults;
    std::vector<SceneDef> scenes = loadBuildList(AssetFiles(root), "build_list.json", faults);
    // bad.json has a layer of 99, yet the list reads without faults: a fault inside an object
    // shows up when that scene is loaded, not when the list is.
    ASSERT_TRUE(faults.empty()) << joinedLines(faults);
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[0].name, "Level0");  // from the scene file
    EXPECT_EQ(scenes[1].name, "store");   // from the file name
    // The list is moved into the engine, so it must not be used after this line.
    engine.setBuildList(std::move(scenes));
    // loadSceneNow has finished when it returns, so S is found without a frame. The load by
    // loadScene below is given a frame before its result is checked.
    ASSERT_TRUE(engine.loadSceneNow(engine.sceneIndex("store")));
    EXPECT_TRUE(engine.findObject("S"));
    EXPECT_EQ(wakes, (Lines{"S"}));
    ASSERT_TRUE(engine.loadScene("Level0"));
    engine.frame(0.02);
    EXPECT_TRUE(engine.findObject("A"));
    EXPECT_FALSE(engine.findObject("S"));

    EXPECT_FALSE(engine.loadSceneNow(engine.sceneIndex("Broken")));
    // A load through the engine has no list of faults to fill, so they go to its log, marked
    // "scene: " and with the full path.
    EXPECT_TRUE(engine.log().contains("scene: " + root +
                                      "/scenes/bad.json: X: layer: expected an integer from 0 to 31, found 99"));
    engine.frame(0.02);
    // A failed load does not bring the previous scene back: A is gone as well.
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(SceneFileTest, BrokenBuildListsAreRefusedWhole) {
    struct Row {
        const char* list;
        const char* fault;
    };
    // A list is refused as a whole even if some of its entries are good: in the second row the
    // first scene named "A" is fine, and still nothing comes back. The files named there were not
    // written either, and the clash of names is what must be reported first.
    const Row rows[] = {
        {R"({"scenes": [{"file": "../x.json"}]})",
         "build_list.json: scenes[0]: file: \"../x.json\": a path may not climb out of the assets folder (\"..\")"},
        {R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "A", "file": "b.json"}]})",
         "build_list.json: scenes[1]: two scenes are named \"A\""},
        {R"({"scenes": [{"name": "A"}]})", "build_list.json: scenes[0]: file: missing"},
        {R"({"scenes": [{"file": "a.json", "index": 0}]})",
         "build_list.json: scenes[0]: unknown member \"index\" (known: name, file)"},
        {R"({"scenes": {}, "extra": 1})", "build_list.json: unknown member \"extra\" (known: scenes)"},
        {R"([)", "build_list.json: not JSON: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        write("build_list.json", row.list);
        Lines faults;
        EXPECT_TRUE(loadBuildList(AssetFiles(root), "build_list.json", faults).empty());
        ASSERT_FALSE(faults.empty());
        // Only the first fault is checked, and only its start, so the parser's own wording after
        // "not JSON: " may change freely.
        EXPECT_EQ(faults[0].rfind(root + "/" + row.fault, 0), 0u) << faults[0];
    }
}

TEST_F(SceneFileTest, CatalogueScenesLoadByNameBesideTheBuildList) {
    write("scenes/a.json", R"({"objects": [{"name": "A", "components": [{"type": "TestPart"}]}]})");
    write("scenes/board.json", R"({"objects": [{"name": "Board", "components": [{"type": "TestPart"}]}]})");
    write("build_list.json", R"({"scenes": [{"name": "Level0", "file": "scenes/a.json"}]})");
    // Covers the line format in one text: a comment, an empty line, runs of two spaces between the
    // parts, a title with spaces in it, a line ending in \r\n and a line without a title. The \r
    // must not end up in the title.
    write("catalogue.txt", "# extra scenes\n\nboard  scenes/board.json  The cable board\r\nlevel  scenes/a.json\n");
    Lines faults;
    engine.setBuildList(loadBuildList(AssetFiles(root), "build_list.json", faults));
    std::vector<SceneDef> extra = loadSceneCatalogue(AssetFiles(root), "catalogue.txt", faults);
    // One fault list serves both loaders, so this checks the build list too.
    ASSERT_TRUE(faults.empty()) << joinedLines(faults);
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_EQ(extra[0].title, "The cable board");
    EXPECT_EQ(extra[1].title, "");
    engine.setCatalogue(std::move(extra));
    EXPECT_EQ(engine.sceneCount(), 1);  // the levels' count stays the build list's
    // An index stands for a place in the build list, so a catalogue scene has none and is loaded
    // by name.
    EXPECT_EQ(engine.sceneIndex("board"), -1);

    ASSERT_TRUE(engine.loadSceneNow("board"));
    EXPECT_TRUE(engine.findObject("Board"));
    EXPECT_EQ(engine.activeSceneName(), "board");
    // The active index is -1 while a catalogue scene runs; code that uses it to find the next
    // level has to expect that. It returns to 0 once Level0 is loaded again.
    EXPECT_EQ(engine.activeSceneIndex(), -1);
    ASSERT_TRUE(engine.loadScene("Level0"));
    engine.frame(0.02);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    auto load = engine.loadSceneAsync("board");
    ASSERT_TRUE(load);
    // The load is expected to be finished after two frames, not after one.
    engine.frame(0.02);
    engine.frame(0.02);
    EXPECT_TRUE(load->done);
    EXPECT_TRUE(engine.findObject("Board"));
    EXPECT_FALSE(engine.loadScene("nowhere"));
    EXPECT_TRUE(
        engine.log().contains("scene: cannot load scene \"nowhere\": it is not in the build list or the catalogue"));

    // A missing catalogue is empty where it may be missing, a fault otherwise.
    EXPECT_TRUE(loadSceneCatalogue(AssetFiles(root), "none.txt", faults, true).empty());
    // The list was empty before the call, so this shows that the optional load added nothing; the
    // single fault below then comes from the second call.
    EXPECT_TRUE(faults.empty());
    EXPECT_TRUE(loadSceneCatalogue(AssetFiles(root), "none.txt", faults).empty());
    EXPECT_EQ(faults.size(), 1u);
}

TEST_F(SceneFileTest, BrokenCataloguesAreRefusedWhole) {
    struct Row {
        const char* lines;
        const char* fault;
    };
    const Row rows[] = {
        {"board scenes/board.json\nboard scenes/other.json\n", "catalogue.txt: line 2: two scenes are named \"board\""},
        {"lonely\n", "catalogue.txt: line 1: expected NAME FILE TITLE, found \"lonely\""},
        {"\n# up\nbad ../x.json Out\n",
         "catalogue.txt: line 3: file: \"../x.json\": a path may not climb out of the assets folder (\"..\")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        write("catalogue.txt", row.lines);
        Lines faults;
        EXPECT_TRUE(loadSceneCatalogue(AssetFiles(root), "catalogue.txt", faults).empty());
        // Exactly one fault is expected, and it is compared whole. A row with two mistakes would
        // need a different check.
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0], root + "/" + row.fault);
    }
}

// Runs each regular file directly in the corpus folder through the loader, so a new broken input
// is covered just by adding it there. Subfolders are not entered. A file that loads without a
// fault fails the test, so valid scenes do not belong in that folder.
TEST(SceneFileCorpus, EveryBrokenFileGivesFaultsAndLeavesNothing) {
    test::registerSceneProbes();
    // Beside the test's own types, the platform's components are registered, so that a file which
    // uses them is judged by its real mistake and not by an unknown type.
    registerPlatformComponents(TypeRegistry::global());
    const std::filesystem::path corpus = std::filesystem::path(FR_SOURCE_DIR) / "tests/fuzz/corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A new engine for each file, so that the count below cannot include objects from an
        // earlier one.
        Engine engine;
        engine.log().setEcho(nullptr);
        Lines faults;
        EXPECT_FALSE(
            loadSceneText(engine, AssetFiles(corpus.string()), entry.path().filename().string(), text, faults));
        EXPECT_FALSE(faults.empty());
        engine.frame(0.02);
        EXPECT_EQ(engine.objectCount(), 0u);
        ++files;
    }
    // Without this an empty folder would pass, since the loop would have checked nothing.
    EXPECT_GT(files, 0);
}

}  // namespace

namespace {  // Hooks read from the file into a plain object (no template copy) know their owner, in a
// list and in records as much as alone: their firing is traced and their log and sound
// actions act.
TEST_F(SceneFileTest, HooksOfAPlainObjectKnowTheirOwnerInListsAndRecords) {
    bool ok = false;
    // A hook is written as a list of actions. So "single" is one hook, "list" is a list of hooks
    // and therefore a list of lists, and "steps" holds records with a hook in each.
    const Lines faults = load(R"({"objects": [{"name": "Guide", "components": [{"type": "TestHooks", "fields": {
        "single": [{"log": "single"}],
        "list": [[{"log": "first"}], [{"sound": "ding"}]],
        "steps": [{"name": "welcome", "onStart": [{"log": "welcome"}]}, {"name": "shop", "onStart": [{"sound": "pop"}]}]
    }}]}]})",
                              &ok);
    ASSERT_TRUE(ok) << joinedLines(faults);
    const auto* hooks = engine.findObject("Guide")->getComponent<test::TestHooks>();
    ASSERT_NE(hooks, nullptr);
    // Drops what the load itself may have traced, so that the comparison sees only the firing
    // below.
    engine.trace().clear();
    hooks->single.fire();
    for (const EffectHook& hook : hooks->list) hook.fire();
    for (const test::TestStep& step : hooks->steps) step.onStart.fire();
    Lines fired;
    for (const TraceEvent& e : engine.trace().events())
        fired.push_back(e.kind + " " + e.object + " " + e.component + " " + e.field + " " + std::to_string(e.index) +
                        (e.text.empty() ? "" : " " + e.text));
    // Five hooks give five hook events, and the two sound actions add one each, right after the
    // hook that ran them. Log actions add no event, so they are checked in the engine's log below.
    EXPECT_EQ(fired,
              (Lines{"hook Guide TestHooks single -1", "hook Guide TestHooks list 0", "hook Guide TestHooks list 1",
                     "sound Guide TestHooks list 1 ding", "hook Guide TestHooks steps.onStart 0",
                     "hook Guide TestHooks steps.onStart 1", "sound Guide TestHooks steps.onStart 1 pop"}));
    for (const char* line : {"single", "first", "welcome"}) EXPECT_TRUE(engine.log().contains(line)) << line;
}

}  // namespace

namespace {

// A rectangle stretched by its anchors and given no size delta fills its anchor box; one
// anchored at a point keeps the default size, and a size delta that the file gives stands.
TEST_F(SceneFileTest, AStretchedRectangleWithoutASizeDeltaFitsItsAnchorBox) {
    // Canvas and UIRect are platform types, which the fixture's own set-up does not ask for by
    // name.
    registerPlatformComponents(TypeRegistry::global());
    const Lines faults = load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Full", "components": [{"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1]}}]},
        {"name": "Row", "components": [{"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0]}}]},
        {"name": "Point", "components": [{"type": "UIRect", "fields": {"anchoredPosition": [10, 0]}}]},
        {"name": "Given", "components": [{"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                                       "sizeDelta": [-40, 20]}}]},
        {"name": "Bare", "components": [{"type": "UIRect"}]}]}]})");
    ASSERT_TRUE(faults.empty()) << joinedLines(faults);
    struct Row {
        const char* path;
        Vec2 sizeDelta;
    };
    // The default size is 100 on each axis, and each axis is settled for itself: Row is stretched
    // from 0 to 1 in x and gets 0 there, but has both anchors at 0 in y and keeps 100. Given is
    // stretched like Full, yet its own size delta must stand.
    for (const Row& row : {Row{"Canvas/Full", {0, 0}}, Row{"Canvas/Row", {0, 100}}, Row{"Canvas/Point", {100, 100}},
                           Row{"Canvas/Given", {-40, 20}}, Row{"Canvas/Bare", {100, 100}}}) {
        const SceneObject* object = engine.findObject(row.path);
        ASSERT_NE(object, nullptr) << row.path;
        EXPECT_EQ(object->getComponent<UIRect>()->sizeDelta, row.sizeDelta) << row.path;
    }
    // With a size delta of zero the box has to equal the whole canvas. The result is twice the
    // size passed in, 1080 by 1920 for 540 by 960, so it is measured in the canvas's units and not
    // in those of the argument.
    const UiBox full = canvasBoxOf(*engine.findObject("Canvas/Full"), Vec2(540, 960));
    EXPECT_EQ(full.min, Vec2(0));
    EXPECT_EQ(full.max, Vec2(1080, 1920));
}

}  // namespace
