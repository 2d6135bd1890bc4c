#ifndef EMBERLATTICE_TESTS_CONTEXTFIXTURE_HPP
#define EMBERLATTICE_TESTS_CONTEXTFIXTURE_HPP

#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include "LibCore/AssertionFailedException.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/AssertionText.hpp"
#include "TestUtils.hpp"
#include "GraphicsDriver.hpp"

namespace TestUtils
{
	/// A game context logging into a temporary folder, which also holds the test's own files.
	/// The log is read once the context is gone, when every line has reached the file.
	class Context {
	private:
		std::unique_ptr<Emberlattice::Game> _game;

	public:
		TempDir dir;

		Context()
		{
			this->_game = std::make_unique<Emberlattice::Game>(this->dir.file("test.log"));
		}
		~Context()
		{
			this->finish();
		}

		/// Destroys the context and returns its log lines.
		std::vector<std::string> finish()
		{
			if (this->_game) {
				this->_game.reset();
				Emberlattice::game = nullptr;
			}
			return readLines(this->dir.file("test.log"));
		}
	};

	/// The messages, each with its level tag ("[INFO]: text"), logged after the last line whose message is
	/// the marker (logged at info level); all of them when there is none.
	inline std::vector<std::string> messagesAfter(const std::vector<std::string> &lines, const std::string &marker)
	{
		std::vector<std::string> result;

		for (auto &line : lines) {
			auto message = line.substr(line.find("][", 12) + 1);

			if (message == "[INFO]: " + marker)
				result.clear();
			else
				result.push_back(message);
		}
		return result;
	}

	/// The messages of the log lines after the last info line "-- mark --" (logged by markLog).
	inline std::vector<std::string> messagesSinceMark(const std::vector<std::string> &lines)
	{
		return messagesAfter(lines, "-- mark --");
	}

	/// Logs the mark messagesSinceMark looks for.
	inline void markLog()
	{
		Emberlattice::game->logger.info("-- mark --");
	}

	/// How many log lines end with the text (a line is "[date][time][LEVEL]: text").
	inline long countLines(const std::vector<std::string> &lines, const std::string &text)
	{
		return std::count_if(lines.begin(), lines.end(), [&text](auto &line) { return endsWith(line, text); });
	}

	/// What the window shows before its next display().
	inline sf::Image capture(sf::RenderWindow &window)
	{
		sf::Texture texture;

		texture.create(window.getSize().x, window.getSize().y);
		texture.update(window);
		return texture.copyToImage();
	}
}

#endif //EMBERLATTICE_TESTS_CONTEXTFIXTURE_HPP
