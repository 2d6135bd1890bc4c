/*
 * Turns touches and the mouse into stick and button inputs and draws them as an overlay.
 * consumeEvent maps each pointer position onto a fixed canvas and passes it with a finger number
 * to the press, drag and release handlers, which set the input states and the colours of the
 * parts. update then turns those states into hold counts, at most once per onFrameStart. The
 * textures belong to the global game object's manager, so that object must exist from construction
 * to destruction.
 */
#include <algorithm>
#include "LibCore/Inputs/VirtualController.hpp"
#include "LibCore/Assert.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	const char *buttonAssets[VirtualControllerLayout::BUTTON_COUNT] = {
		"assets/icons/inputs/neutral.png",
		"assets/icons/inputs/spirit.png",
		"assets/icons/inputs/matter.png",
		"assets/icons/inputs/void.png",
		"assets/icons/inputs/ascend.png",
		"assets/icons/inputs/dash.png",
		"assets/icons/inputs/pause.png",
	};

	namespace
	{
		// Marks a part that nobody touches. It must differ from the mouse's number and from the
		// touch finger numbers, or a drag by that finger would move parts it never pressed.
		constexpr int NO_FINGER = -30;
		constexpr int MOUSE_FINGER = -1;
		const sf::Color IDLE{255, 255, 255, 0};
		const sf::Color PRESSED{255, 255, 255, 150};
	}

	VirtualController::VirtualController() :
		_stickFinger(NO_FINGER)
	{
		this->_buttonFingers.fill(NO_FINGER);
		try {
			DEBUG_ASSERT(this->_stickBack.textureHandle = game->textureMgr.load("assets/icons/inputs/stick_back.png"));
			DEBUG_ASSERT(this->_stickTop.textureHandle = game->textureMgr.load("assets/icons/inputs/stick_top.png"));
			for (unsigned i = 0; i < this->_buttons.size(); i++)
				DEBUG_ASSERT(this->_buttons[i].textureHandle = game->textureMgr.load(buttonAssets[i]));
		} catch (...) {
			// The destructor will not run: give back what was loaded so far.
			game->textureMgr.remove(this->_stickBack.textureHandle);
			game->textureMgr.remove(this->_stickTop.textureHandle);
			for (auto &button : this->_buttons)
				game->textureMgr.remove(button.textureHandle);
			throw;
		}

		std::array<unsigned, VirtualControllerLayout::BUTTON_COUNT> widths;

		for (unsigned i = 0; i < this->_buttons.size(); i++)
			widths[i] = game->textureMgr.getTextureSize(this->_buttons[i].textureHandle).x;
		// The layout depends on the texture sizes, so it is built after loading and before the
		// stick sprites are placed from it.
		this->_layout = VirtualControllerLayout(
			game->textureMgr.getTextureSize(this->_stickBack.textureHandle),
			game->textureMgr.getTextureSize(this->_stickTop.textureHandle),
			widths
		);

		auto prepare = [](Sprite &sprite, float scale, const Vector2f &position) {
			game->textureMgr.setTexture(sprite)->setSmooth(true);
			sprite.setScale(scale, scale);
			sprite.setPosition(position);
			sprite.setColor(IDLE);
		};

		prepare(this->_stickBack, VirtualControllerLayout::STICK_SCALE, this->_layout.stickBackPosition());
		prepare(this->_stickTop, VirtualControllerLayout::STICK_SCALE, this->_layout.knobRest());
		for (unsigned i = 0; i < this->_buttons.size(); i++)
			prepare(this->_buttons[i], VirtualControllerLayout::BUTTON_SCALE, VirtualControllerLayout::buttonPosition(i));
		this->_canvas.create(VirtualControllerLayout::CANVAS_WIDTH, VirtualControllerLayout::CANVAS_HEIGHT);
	}

	VirtualController::~VirtualController()
	{
		game->textureMgr.remove(this->_stickBack.textureHandle);
		game->textureMgr.remove(this->_stickTop.textureHandle);
		for (auto &button : this->_buttons)
			game->textureMgr.remove(button.textureHandle);
	}

	void VirtualController::onFrameStart()
	{
		// update clears this flag, so when several simulation steps run in one frame, the first
		// alone advances the counts and the others see them unchanged.
		this->_canUpdate = true;
	}

	bool VirtualController::isPressed(InputEnum input) const
	{
		// The base class answers false for pause, which has no flag among its ten.
		if (input == INPUT_PAUSE)
			return this->_pauseHeld;
		return RollbackInput::isPressed(input);
	}

	void VirtualController::update()
	{
		if (this->_canUpdate) {
			RollbackInput::update();
			// The base update stops at input 9, so the pause count is advanced here by the same
			// rule.
			this->_keyDuration[INPUT_PAUSE] = this->_pauseHeld ? this->_keyDuration[INPUT_PAUSE] + 1 : 0;
		}
		this->_canUpdate = false;
	}

	void VirtualController::consumeEvent(const sf::Event &event)
	{
		static bool _mousePressed = false;
		auto toCanvas = [](int x, int y) {
			return VirtualControllerLayout::toCanvas({x, y}, game->screen->getSize());
		};

		switch (event.type) {
		case sf::Event::MouseButtonPressed:
			// A second mouse button pressed during a hold counts as a drag: it moves what the
			// mouse already holds and grabs nothing new.
			if (_mousePressed)
				this->_onDrag(toCanvas(event.mouseButton.x, event.mouseButton.y), MOUSE_FINGER);
			else
				this->_onPress(toCanvas(event.mouseButton.x, event.mouseButton.y), MOUSE_FINGER);
			_mousePressed = true;
			break;
		case sf::Event::MouseButtonReleased:
			this->_onRelease(toCanvas(event.mouseButton.x, event.mouseButton.y), MOUSE_FINGER);
			_mousePressed = false;
			break;
		case sf::Event::MouseMoved:
			if (_mousePressed)
				this->_onDrag(toCanvas(event.mouseMove.x, event.mouseMove.y), MOUSE_FINGER);
			break;
		case sf::Event::TouchBegan:
			this->_onPress(toCanvas(event.touch.x, event.touch.y), static_cast<int>(event.touch.finger));
			break;
		case sf::Event::TouchMoved:
			this->_onDrag(toCanvas(event.touch.x, event.touch.y), static_cast<int>(event.touch.finger));
			break;
		case sf::Event::TouchEnded:
			this->_onRelease(toCanvas(event.touch.x, event.touch.y), static_cast<int>(event.touch.finger));
			break;
		default:
			break;
		}
	}

	std::string VirtualController::getName() const
	{
		return "Virtual Controller";
	}

	// Colour and position are the only sprite properties that change after construction, so two
	// equal looks mean the same canvas picture.
	VirtualController::Look VirtualController::_look() const
	{
		Look look;
		size_t i = 0;

		for (const Sprite *part : {&this->_stickBack, &this->_stickTop})
			look[i++] = {part->getColor(), part->getPosition()};
		for (auto &button : this->_buttons)
			look[i++] = {button.getColor(), button.getPosition()};
		return look;
	}

	void VirtualController::render()
	{
		Look look = this->_look();

		// Untouched, every part is fully transparent: the canvas is, and drawing it changes no pixel.
		if (std::all_of(look.begin(), look.end(), [](const PartLook &part) { return part.color.a == 0; }))
			return;
		// The canvas changes only with a press, a drag or a release: redrawn only then, it is ready to be
		// shown without waiting for the driver to draw it.
		if (look != this->_canvasLook) {
			this->_canvas.clear(IDLE);
			for (auto &button : this->_buttons)
				this->_canvas.draw(button);
			// The base replaces what lies under it, alpha included.
			this->_canvas.draw(this->_stickBack, sf::RenderStates(sf::BlendNone));
			// The knob is blended over the base and has to come after it, since the base
			// overwrites whatever it covers.
			this->_canvas.draw(this->_stickTop);
			this->_canvas.display();
			this->_canvasLook = look;
		}

		auto &view = game->screen->getView();
		sf::Sprite canvas(this->_canvas.getTexture());

		// Places the canvas at the view's top left corner and stretches it over the whole view, so
		// the overlay keeps its place on screen when the view moves or zooms. A view twice as wide
		// as the canvas gives a horizontal scale of 2.
		canvas.setPosition(view.getCenter() - view.getSize() / 2.f);
		canvas.setScale(
			view.getSize().x / VirtualControllerLayout::CANVAS_WIDTH,
			view.getSize().y / VirtualControllerLayout::CANVAS_HEIGHT
		);
		game->screen->draw(canvas);
	}

	void VirtualController::_setInput(unsigned input, bool state)
	{
		// Pause is input 10, one past the last bit of the flags, so it needs its own variable.
		if (input == INPUT_PAUSE)
			this->_pauseHeld = state;
		else
			this->_keyStates[input] = state;
	}

	void VirtualController::_onPress(const Vector2<float> &pos, int finger)
	{
		// A new press takes the stick over even while another finger holds it; the earlier finger
		// then neither moves nor releases it.
		if (this->_layout.inStick(pos)) {
			this->_stickFinger = finger;
			this->_stickBack.setColor(PRESSED);
			this->_stickTop.setColor(PRESSED);
			this->_onMoveStick(pos);
		}
		for (unsigned i = 0; i < this->_buttons.size(); i++) {
			if (!this->_layout.inButton(i, pos))
				continue;
			this->_buttonFingers[i] = finger;
			// Buttons follow InputEnum from INPUT_N on: button 0 is input 4 and button 6 is input
			// 10, INPUT_PAUSE. Reordering the enum or the button assets would break this match.
			this->_setInput(INPUT_N + i, true);
			this->_buttons[i].setColor(PRESSED);
		}
	}

	void VirtualController::_onDrag(const Vector2<float> &pos, int finger)
	{
		if (this->_stickFinger == finger)
			this->_onMoveStick(pos);
		for (unsigned i = 0; i < this->_buttons.size(); i++) {
			// A button belongs to the finger that pressed it, even after that finger slides off.
			// Sliding back presses it again, while sliding onto a button pressed by nobody does
			// nothing.
			if (this->_buttonFingers[i] != finger)
				continue;

			bool inside = this->_layout.inButton(i, pos);

			this->_setInput(INPUT_N + i, inside);
			this->_buttons[i].setColor(inside ? PRESSED : IDLE);
		}
	}

	void VirtualController::_onRelease(const Vector2<float> &, int finger)
	{
		// Ownership decides here, not position, so a finger lifted anywhere lets go of everything
		// it held.
		if (this->_stickFinger == finger) {
			this->_stickFinger = NO_FINGER;
			this->_stickBack.setColor(IDLE);
			this->_stickTop.setColor(IDLE);
			this->_stickTop.setPosition(this->_layout.knobRest());
			for (unsigned input = INPUT_LEFT; input <= INPUT_DOWN; input++)
				this->_setInput(input, false);
		}
		for (unsigned i = 0; i < this->_buttons.size(); i++) {
			if (this->_buttonFingers[i] != finger)
				continue;
			this->_setInput(INPUT_N + i, false);
			this->_buttonFingers[i] = NO_FINGER;
			this->_buttons[i].setColor(IDLE);
		}
	}

	void VirtualController::_onMoveStick(const Vector2<float> &pos)
	{
		auto stick = this->_layout.moveStick(pos);

		this->_stickTop.setPosition(stick.knob);
		// All four directions are written on each move. Going from left to up thus clears left as
		// well as setting up; writing only the active ones would leave left held.
		for (unsigned input = INPUT_LEFT; input <= INPUT_DOWN; input++)
			this->_setInput(input, stick.directions[input]);
	}
}
