/*
 * Shared helpers for the input device tests: they build SFML events, check a short press and
 * capture what a device saves. The event builders set the type together with the matching member
 * of the event's union, so the type passed in must belong to the same family as the builder.
 * savedBytes and bytes are meant to be compared with each other, one giving the written content
 * and the other the expected one.
 */
#ifndef EMBERLATTICE_TESTS_INPUTTESTUTILS_HPP
#define EMBERLATTICE_TESTS_INPUTTESTUTILS_HPP

#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Window/Event.hpp>
#include "LibCore/Inputs/IInput.hpp"
#include "TestUtils.hpp"

namespace InputTestUtils
{
	inline sf::Event keyEvent(sf::Event::EventType type, sf::Keyboard::Key code)
	{
		sf::Event event{};

		event.type = type;
		event.key.code = code;
		return event;
	}

	inline sf::Event buttonEvent(sf::Event::EventType type, unsigned joystick, unsigned button)
	{
		sf::Event event{};

		event.type = type;
		event.joystickButton.joystickId = joystick;
		event.joystickButton.button = button;
		return event;
	}

	inline sf::Event moveEvent(unsigned joystick, sf::Joystick::Axis axis, float position)
	{
		sf::Event event{};

		event.type = sf::Event::JoystickMoved;
		event.joystickMove.joystickId = joystick;
		event.joystickMove.axis = axis;
		event.joystickMove.position = position;
		return event;
	}

	inline sf::Event connectEvent(sf::Event::EventType type, unsigned joystick)
	{
		sf::Event event{};

		event.type = type;
		event.joystickConnect.joystickId = joystick;
		return event;
	}

	/// A few events of every other family, which no device of ours reads.
	inline std::vector<sf::Event> foreignEvents()
	{
		// Nothing but the type is filled in, so a device must judge these events by type before
		// reading their data.
		std::vector<sf::Event> events;

		for (auto type : {sf::Event::Closed, sf::Event::Resized, sf::Event::LostFocus, sf::Event::TextEntered,
		                  sf::Event::MouseButtonPressed, sf::Event::MouseMoved, sf::Event::TouchBegan}) {
			sf::Event event{};

			event.type = type;
			events.push_back(event);
		}
		return events;
	}

	/// After a tap between two updates: the next update counts it as held (counted), the one after no more.
	inline void expectOneStepPress(Emberlattice::IInput &device, Emberlattice::InputEnum input, const Emberlattice::InputStruct &counted, const char *name)
	{
		// The tap must already be consumed, with no update since. Nothing else may be held,
		// because the second update is expected to leave the whole record at zero.
		device.update();
		EXPECT_EQ(device.getInputs(), counted) << name;
		EXPECT_TRUE(device.isPressed(input)) << name;
		device.update();
		EXPECT_EQ(device.getInputs(), Emberlattice::InputStruct{}) << name;
		EXPECT_FALSE(device.isPressed(input)) << name;
	}

	/// The bytes a save function writes into a fresh file.
	inline std::string savedBytes(const std::function<void (std::ofstream &)> &save)
	{
		TestUtils::TempDir dir;
		auto path = dir.file("bindings.dat");
		{
			// Binary mode keeps a byte such as 0x0A from being translated on Windows. The inner
			// block closes the stream, so its buffer is written out before the file is read.
			std::ofstream stream{path, std::ios::binary};

			save(stream);
		}
		return TestUtils::readFile(path);
	}

	// Takes ints so that 0xFF can be listed without a narrowing error; each value keeps its low
	// byte, and zeros stay in the string.
	inline std::string bytes(std::initializer_list<int> values)
	{
		std::string result;

		for (int v : values)
			result.push_back(static_cast<char>(v));
		return result;
	}
}

#endif //EMBERLATTICE_TESTS_INPUTTESTUTILS_HPP
