#include "content/TwoWheelerControls.h"

#include "content/ContentData.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/core/SoundManagerZQ.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "kit/driving/DriveControls.h"

namespace citydrive::content {

using namespace engine;

namespace {

template <typename T>
T* Anchor(T* widget, Vec2 anchor, Vec2 position) {
    auto* rect = widget->template GetComponent<RectTransform>();
    rect->Place(anchor, position, rect->sizeDelta);
    return widget;
}

HoldButton* Hold(Transform& parent, std::string name, std::string label, Vec2 anchor, Vec2 position,
                 Vec2 size) {
    return Anchor(CreateHoldButton(parent, std::move(name), std::move(label), Vec2(0.0f), size),
                  anchor, position);
}

// A source of the player's record while the layer is up: the held buttons add to what the
// keyboard and the gamepad wrote (the larger pedal, the steering turned further), and a panel
// taking the screen lets go of them all. The back pedal is the record's brake, which the
// game manager's shared inputs give as `accelBack` = -1.
class TwoWheelerInputs : public Behaviour, public kit::DriveControlSource {
  public:
    Ref<HoldButton> throttle;
    Ref<HoldButton> brakePedal;
    Ref<HoldButton> left;
    Ref<HoldButton> right;
    Ref<HoldButton> boost;
    Ref<HoldButton> handBrake;

    void AddTo(kit::DriveControls& record) override {
        kit::DriveControls screen;
        screen.throttle = Held(throttle) ? 1.0f : 0.0f;
        screen.brake = Held(brakePedal) ? 1.0f : 0.0f;
        screen.steer = (Held(right) ? 1.0f : 0.0f) - (Held(left) ? 1.0f : 0.0f);
        screen.handBrake = Held(handBrake);
        screen.boost = Held(boost);
        record.Add(screen);
    }

  protected:
    void OnEnable() override {
        panelListener_ = UiManagerObject_ZQ::OnPanelAppear.AddListener(
            [this] {
                for (const Ref<HoldButton>* b :
                     {&throttle, &brakePedal, &left, &right, &boost, &handBrake})
                    if (HoldButton* button = b->Get())
                        button->Release();
            },
            this);
    }
    void OnDisable() override { UiManagerObject_ZQ::OnPanelAppear.RemoveListener(panelListener_); }

  private:
    static bool Held(const Ref<HoldButton>& button) {
        const HoldButton* b = button.Get();
        return b && b->pressed();
    }
    UiEvent<>::ListenerId panelListener_ = 0;
};

}  // namespace

GameObject* BuildTwoWheelerControls(Transform& canvas, std::string name, std::string leaveName,
                                    void (GameManager::*leave)()) {
    GameObject* layer = CreateContainer(canvas, std::move(name));
    Transform& t = layer->transform();
    auto* inputs = layer->AddComponent<TwoWheelerInputs>();
    // The same places as the car's pedals, nitro and steering buttons and the shared leave
    // button.
    const GameplayCanvasLayout& l = Content().gameplayCanvas;
    auto hold = [&t](std::string name, std::string label, const WidgetPlace& at) {
        return Hold(t, std::move(name), std::move(label), at.anchor, at.at, at.size);
    };
    inputs->throttle = hold("Throttle", "GAS", l.gas);
    inputs->brakePedal = hold("Brake", "BRAKE", l.brake);
    inputs->boost = hold("Boost", "BOOST", l.nitro);
    inputs->left = hold("SteerLeft", "<", l.steerLeft);
    inputs->right = hold("SteerRight", ">", l.steerRight);
    inputs->handBrake = hold("HandBrake", "HAND", l.handBrake);

    Button* getOff =
        Anchor(CreateButton(t, std::move(leaveName), "Get off", Vec2(0.0f), l.leaveButton.size),
               l.leaveButton.anchor, l.leaveButton.at);
    getOff->onClick.AddListener([leave] {
        if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
            sound->PlayOneShotSounds(sound->click);
        if (GameManager* manager = GameManager::Instance.Get())
            (manager->*leave)();
    });
    layer->SetActive(false);
    return layer;
}

}  // namespace citydrive::content
