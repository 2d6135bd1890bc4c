#ifndef EMBERLATTICE_TESTS_TITLEFIXTURE_HPP
#define EMBERLATTICE_TESTS_TITLEFIXTURE_HPP

#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Window/Event.hpp>
#include "Game/Settings.hpp"
#include "Game/TitleScreen.hpp"
#include "LibCore/Inputs/VirtualController.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Resources/Assets/SoundLog.hpp"
#include "LibCore/ContextFixture.hpp"

namespace TitleTest
{
	using namespace Emberlattice;

	using Emberlattice::SoundLog;

	/// The on-screen pad with its confirm held while set, as a touch on its button holds it.
	class ConfirmingPad : public VirtualController {
	public:
		bool held = false;

		InputStruct getInputs() const override
		{
			InputStruct input{};

			input.n = this->held;
			return input;
		}
	};

	/// A context with the default bindings and the on-screen pad; the settings file never exists.
	class Fixture : public ::testing::Test {
	protected:
		TestUtils::Context context;

		void SetUp() override
		{
			loadSettings(this->context.dir.file("absent.dat"));
			game->virtualController = std::make_shared<VirtualController>();
		}

		static sf::Event key(sf::Keyboard::Key code, bool pressed = true)
		{
			sf::Event event;

			event.type = pressed ? sf::Event::KeyPressed : sf::Event::KeyReleased;
			event.key = {code, false, false, false, false};
			return event;
		}
		static sf::Event button(unsigned joystick, unsigned id, bool pressed = true)
		{
			sf::Event event;

			event.type = pressed ? sf::Event::JoystickButtonPressed : sf::Event::JoystickButtonReleased;
			event.joystickButton = {joystick, id};
			return event;
		}
		static sf::Event stick(unsigned joystick, sf::Joystick::Axis axis, float position)
		{
			sf::Event event;

			event.type = sf::Event::JoystickMoved;
			event.joystickMove = {joystick, axis, position};
			return event;
		}
		static sf::Event mouseMove()
		{
			sf::Event event;

			event.type = sf::Event::MouseMoved;
			event.mouseMove = {10, 10};
			return event;
		}
	};

	/// The fixture with a title screen under test, driven one event and step at a time.
	class ScreenFixture : public Fixture {
	protected:
		std::unique_ptr<TitleScreen> title;

		void TearDown() override
		{
			this->title.reset();
		}

		/// One step with the event's press, then one with its release.
		void tap(const sf::Event &press, const sf::Event &release)
		{
			this->title->consumeEvent(press);
			this->title->update();
			this->title->consumeEvent(release);
			this->title->update();
		}
		void keyTap(sf::Keyboard::Key code) { this->tap(key(code), key(code, false)); }
		void buttonTap(unsigned joystick, unsigned id) { this->tap(button(joystick, id), button(joystick, id, false)); }
	};
}

#endif //EMBERLATTICE_TESTS_TITLEFIXTURE_HPP
