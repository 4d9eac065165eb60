/*
 * Creates a line's customers and handles what happens when one of them pays. The first group is
 * made by a delayed call, later groups by calls to CreateNewPeoples with isAdd, and all of them
 * join the same `pessoas` list. MoneyIncrement updates the manager's money first, then shows the
 * pop-up, then fires the purchase hook.
 */
#include "store/line_store.hpp"

#include <cmath>

#include "platform/graphics/tint.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/ui/label.hpp"
#include "store/people.hpp"
#include "store/store_manager.hpp"

namespace fr {

void LineStore::start() {
    // A manager already set in the scene takes precedence over the shared instance.
    if (!storeManager) storeManager = StoreManager::Instance.get();
    // maxPessoas is read when the delay ends, not now, so a count that SilosManager writes into
    // the line meanwhile is the one used.
    invoke(1, [this] { CreateNewPeoples(maxPessoas, false); });
}

void LineStore::CreateNewPeoples(std::int32_t newPeoples, bool isAdd) {
    if (newPeoples <= 0) return;
    const SceneObject* base = (isAdd ? pontoFinal : pontoInicial).get();
    const SceneObject* start = pontoInicial.get();
    // Without templates or path nodes there is no one to make.
    if (pessoasPrefab.empty() || !base || !start) return;
    Random& random = engine().random();
    for (std::int32_t a = 0; a < newPeoples; ++a) {
        // With a spacing of 1, three customers stand at 0, 1 and 2 units behind the base point.
        // The index restarts at 0 in every call, whoever already stands there.
        const Vec3 position = base->position() - base->forward() * (static_cast<float>(a) * distanciaEntrePessoas);
        // The range includes its upper end, hence size − 1; the earlier check for an empty list
        // keeps it from being −1.
        const std::int32_t pick = random.rangeInclusive(0, static_cast<std::int32_t>(pessoasPrefab.size()) - 1);
        const People* model = pessoasPrefab[static_cast<std::size_t>(pick)].get();
        // An absent template uses up its turn, which leaves a gap in the line and one customer
        // fewer.
        if (!model) continue;
        SceneObject* copy = engine().instantiate(model->object(), position, start->rotation(), &object());
        People* person = copy->getComponent<People>();
        if (Tint* body = person->rend.get()) body->setColor(random.colorHSV());
        person->lineStore = this;
        person->SufixStore = SufixStore;
        pessoas.push_back(person);
    }
}

void LineStore::MoneyIncrement() {
    StoreManager* manager = storeManager.get();
    if (!manager) return;
    // The product saturates: a hand-made income level far past any purchase stays a figure.
    const float product = (manager->income + 1) * manager->moneyGain;
    // The fraction is dropped: income 4 and moneyGain 2.5 make 12.5 and add 12, while the pop-up
    // shows 4 × 2.5, so $10.
    manager->money += static_cast<float>(saturatingToInt(product));
    if (const SceneObject* popUp = manager->priceFeel.get()) {
        const SceneObject* at = priceFeelPositionStart.get();
        SceneObject* copy =
            at ? engine().instantiate(*popUp, at->position(), at->rotation()) : engine().instantiate(*popUp);
        // Switching on the copy lets the template itself stay inactive in the scene.
        copy->setActive(true);
        if (SceneObject* labelObject = copy->find("label"))
            if (Label* label = labelObject->getComponent<Label>()) {
                // Halves away from zero, as every money text rounds.
                const double shown = std::round(static_cast<double>(manager->income * manager->moneyGain));
                label->setText("$" + std::to_string(saturatingToInt(shown)));
            }
        // The delayed call keeps a reference instead of the pointer, so a pop-up that is already
        // gone is simply skipped.
        const ObjectRef ref = copy->ref();
        invoke(kPopUpSeconds, [this, ref] {
            if (SceneObject* o = ref.get()) engine().destroy(o);
        });
    }
    // Reached only with a manager present, so the hook does not fire for a purchase that added no
    // money through one.
    customerBuy.fire();
}

void LineStore::describe(TypeBuilder<LineStore>& t) {
    t.field("storeManager", &LineStore::storeManager)
        .field("isActive", &LineStore::isActive)
        .field("pessoasPrefab", &LineStore::pessoasPrefab)
        .field("pontoDeCompra", &LineStore::pontoDeCompra)
        .field("pontoInicial", &LineStore::pontoInicial)
        .field("pontoFinal", &LineStore::pontoFinal)
        .field("distanciaEntrePessoas", &LineStore::distanciaEntrePessoas)
        .field("tempoEspera", &LineStore::tempoEspera)
        .field("velocidadeMovimento", &LineStore::velocidadeMovimento)
        .field("maxPessoas", &LineStore::maxPessoas)
        .field("sideEscape", &LineStore::sideEscape)
        .field("priceFeelPositionStart", &LineStore::priceFeelPositionStart)
        .field("customerBuy", &LineStore::customerBuy)
        .field("SufixStore", &LineStore::SufixStore);
    t.op("CreateNewPeoples", &LineStore::CreateNewPeoples).op("MoneyIncrement", &LineStore::MoneyIncrement);
    t.check([](const LineStore& l, std::vector<std::string>& faults) {
        if (!l.pontoDeCompra || !l.pontoInicial || !l.pontoFinal)
            faults.push_back("a line needs its three path nodes (pontoDeCompra, pontoInicial, pontoFinal)");
    });
}

FR_DEFINE_COMPONENT(LineStore)

}  // namespace fr
