#include "platform/web/fake_storage.hpp"

#include <emscripten/emscripten.h>

namespace {

// (JavaScript, left as written: clang-format would split "===" into "== =".)
// clang-format off
EM_JS(void, fr_install_fake_storage, (), {
    var items = new Map();
    globalThis.localStorage = {
        full : false,
        budget : Infinity,  // characters of all keys and values, as a browser's quota counts
        getItem : function(key) { return items.has(key) ? items.get(key) : null; },
        setItem : function(key, value) {
            if (this.full) throw new Error("The quota has been exceeded.");
            var used = key.length + String(value).length;
            items.forEach(function(v, k) { if (k !== key) used += k.length + v.length; });
            if (used > this.budget) throw new Error("The quota has been exceeded.");
            items.set(key, String(value));
        },
        removeItem : function(key) { items.delete(key); },
    };
});
// clang-format on

// (JavaScript, left as written: clang-format would split "===" into "== =".)
// clang-format off
EM_JS(void, fr_set_storage_full, (int full), { globalThis.localStorage.full = full != 0; });
// clang-format on

// (JavaScript, left as written: clang-format would split "===" into "== =".)
// clang-format off
EM_JS(void, fr_set_storage_budget, (double characters), { globalThis.localStorage.budget = characters; });
EM_JS(void, fr_remove_storage, (), { delete globalThis.localStorage; });
// clang-format on

}  // namespace

namespace fr::test {

void installFakeStorage() {
    fr_install_fake_storage();
}
void setStorageFull(bool full) {
    fr_set_storage_full(full ? 1 : 0);
}
void setStorageBudget(double characters) {
    fr_set_storage_budget(characters);
}
void removeStorage() {
    fr_remove_storage();
}

}  // namespace fr::test
