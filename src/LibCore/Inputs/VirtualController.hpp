#ifndef EMBERLATTICE_VIRTUALCONTROLLER_HPP
#define EMBERLATTICE_VIRTUALCONTROLLER_HPP

#include <array>
#include <optional>
#include <SFML/Graphics/RenderTexture.hpp>
#include "LibCore/Inputs/RollbackInput.hpp"
#include "LibCore/Inputs/VirtualControllerLayout.hpp"
#include "LibCore/Resources/Assets/Sprite.hpp"

namespace Emberlattice
{
	/// Image of each button of the on-screen pad, in button order (neutral, spirit, matter, void, ascend, dash, pause).
	extern const char *buttonAssets[VirtualControllerLayout::BUTTON_COUNT];

	/// An on-screen pad for mouse and touch screens: a stick at the bottom left and seven buttons,
	/// invisible while untouched and half transparent while pressed.
	/// Its counters advance on the first update after each onFrameStart only.
	class VirtualController : public RollbackInput {
	private:
		friend struct VirtualControllerProbe;

		/// What the canvas shows of one part.
		struct PartLook {
			sf::Color color;
			sf::Vector2f position;

			bool operator==(const PartLook &) const = default;
		};
		/// The stick's base and knob, then the buttons.
		using Look = std::array<PartLook, 2 + VirtualControllerLayout::BUTTON_COUNT>;

		Sprite _stickTop;
		Sprite _stickBack;
		std::array<Sprite, VirtualControllerLayout::BUTTON_COUNT> _buttons;
		sf::RenderTexture _canvas;
		/// The look the canvas was last drawn with; none drawn yet.
		std::optional<Look> _canvasLook;
		int _stickFinger;
		std::array<int, VirtualControllerLayout::BUTTON_COUNT> _buttonFingers;
		bool _pauseHeld = false;
		bool _canUpdate = true;
		VirtualControllerLayout _layout;

		void _setInput(unsigned input, bool state);
		void _onPress(const Vector2<float> &pos, int finger);
		void _onDrag(const Vector2<float> &pos, int finger);
		void _onRelease(const Vector2<float> &pos, int finger);
		void _onMoveStick(const Vector2<float> &pos);
		Look _look() const;

	public:
		/// Loads the nine images through the game's texture manager; fails on the first that does not load.
		VirtualController();
		/// Releases the nine images.
		~VirtualController() override;
		VirtualController(const VirtualController &) = delete;
		VirtualController &operator=(const VirtualController &) = delete;

		/// Arms the next update.
		void onFrameStart();
		/// Pause from its own flag, everything else as the base answers.
		bool isPressed(InputEnum input) const override;
		/// Advances the counters, pause included, if armed since the last update; disarms.
		void update() override;
		/// Turns mouse and touch events into presses, drags and releases.
		void consumeEvent(const sf::Event &event) override;
		/// "Virtual Controller".
		std::string getName() const override;
		/// Draws the pad over the game window's current view; nothing while no part is pressed, as
		/// then every part is fully transparent.
		void render();
	};
}

#endif //EMBERLATTICE_VIRTUALCONTROLLER_HPP
