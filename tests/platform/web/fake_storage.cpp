/*
 * Installs an in-memory localStorage on the JavaScript global object, with C++ wrappers around the
 * EM_JS functions. Installing again starts with an empty map, and the full flag can be set only
 * while a storage is installed.
 */
#include "platform/web/fake_storage.hpp"

#include <emscripten/emscripten.h>

namespace {

// clang-format off
EM_JS(void, fr_install_fake_storage, (), {
    var items = new Map();
    globalThis.localStorage = {
        full : false,
        getItem : function(key) { return items.has(key) ? items.get(key) : null; },
        setItem : function(key, value) {
            // Throws before the map is touched, so the old value stays.
            if (this.full) throw new Error("The quota has been exceeded.");
            items.set(key, String(value));
        },
        removeItem : function(key) { items.delete(key); },
    };
});
// clang-format on

EM_JS(void, fr_set_storage_full, (int full), { globalThis.localStorage.full = full != 0; });

EM_JS(void, fr_remove_storage, (), { delete globalThis.localStorage; });

}  // namespace

namespace fr::test {

void installFakeStorage() {
    fr_install_fake_storage();
}
void setStorageFull(bool full) {
    fr_set_storage_full(full ? 1 : 0);
}
void removeStorage() {
    fr_remove_storage();
}

}  // namespace fr::test
