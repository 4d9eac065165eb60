#pragma once
// A store's line of customers: made one second after the scene starts (maxPessoas of them,
// spaced behind the start point), grown by the store manager when silos are bought (behind
// the end point), and paid for at every purchase with a money pop-up above the store.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class People;
class StoreManager;

class LineStore : public Behaviour {
    FR_COMPONENT(LineStore)
public:
    static constexpr double kPopUpSeconds = 1.5;  // a money pop-up lives so long

    Handle<StoreManager> storeManager;
    bool isActive = true;                       // receives the customers that a bought silo brings
    std::vector<Handle<People>> pessoasPrefab;  // templates, one drawn per customer
    ObjectRef pontoDeCompra;                    // purchase point
    ObjectRef pontoInicial;                     // start point; its rotation is every new customer's
    ObjectRef pontoFinal;                       // end point
    float distanciaEntrePessoas = 1.0f;
    float tempoEspera = 3.0f;  // seconds from the store zone to the purchase
    float velocidadeMovimento = 10.0f;
    std::int32_t maxPessoas = 10;
    float sideEscape = -10.0f;  // world x offset of the point a leaving customer faces
    ObjectRef priceFeelPositionStart;
    EffectHook customerBuy;
    std::string SufixStore = "CORN";

    void start() override;
    // Creates `newPeoples` customers behind the start point, or behind the end point when `isAdd`.
    void CreateNewPeoples(std::int32_t newPeoples, bool isAdd);
    // The line's part of a purchase: trunc((income + 1) × moneyGain) to the manager's money,
    // and the pop-up showing income × moneyGain.
    void MoneyIncrement();
    const std::vector<Handle<People>>& customers() const { return pessoas; }

    static void describe(TypeBuilder<LineStore>& t);

private:
    std::vector<Handle<People>> pessoas;
};

}  // namespace fr
