// The main menu's controller: the saved money, the way to play, the settings panel with
// the music and sound switches, the shop panel and the outbound links. The menu scene also
// holds the sound controller, so the menu is where a fresh one comes from.
#pragma once

#include "audio/AudioManager.h"
#include "platform/Component.h"
#include "platform/Ui.h"

class MainMenu : public sm::Component {
  SM_COMPONENT(MainMenu)
 public:
  sm::ObjectRef MusicOnButton;          // shown while music is on
  sm::ObjectRef SoundOnButton;          // shown while button sounds are on
  sm::ObjectRef MusicOffButton;         // shown while music is off
  sm::ObjectRef SoundOffButton;         // shown while button sounds are off
  sm::ObjectRef SettingDialogue;        // closed (scale 0) in the content
  sm::ObjectRef ShopDialogue;           // closed (scale 0) in the content
  sm::Ref<AudioManager> _audiomanager;  // found at scene start
  sm::Ref<sm::Text> earning;            // the saved money, bare digits

  void Awake();   // shows the banner
  void Start();   // finds the sound controller; the switches show what is stored
  void Update();  // refreshes the money every frame (a rewarded ad may add to it)

  // The play button's own scene-load action leads on; this asks for one full-screen ad.
  void PlayButton();
  void PlusButton();
  void SettingsButton();       // opens the settings panel with the panel pop
  void CloseSettingsButton();  // closes it
  void ShopButton();           // opens the shop panel; its buttons lead to the two shops
  void CloseShopButton();
  void MusicOn();   // pressed on the "music on" button: music off
  void MusicOff();  // pressed on the "music off" button: music on
  void SoundOn();   // button sounds off, silently
  void SoundOff();  // button sounds on, with one click
  void MoreAppsButton();
  void Privacy();
  void RateUsButton();
  void Tarvessa();   // promoted app 1
  void Pendrake();   // promoted app 4
  void Mirelune();   // promoted app 2
  void Cobbleton();  // promoted app 3

 private:
  void click();
};
