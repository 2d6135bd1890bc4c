/*
 * Keeps the text of the last checksum mismatch and hands it out as two strings until it has aged
 * out. The report step builds the text and stamps it with the time source, and the expiry step
 * compares that source with the stamp. One mutex covers both the text and its stamp, so readers
 * get copies and never a pointer into the buffer.
 */
#include <cstdio>
#include <cstring>
#include <SFML/System/Clock.hpp>
#include "Game/DesyncWarning.hpp"

namespace Emberlattice
{
	DesyncWarning::DesyncWarning(TimeSource source) :
		_source(std::move(source))
	{
		if (!this->_source)
			this->_source = [clock = std::make_shared<sf::Clock>()] { return clock->getElapsedTime(); };
	}

	std::unique_ptr<char[]> DesyncWarning::format(unsigned frame, unsigned computed, unsigned received)
	{
		std::unique_ptr<char[]> buffer{new char[BUFFER_SIZE]};

		std::snprintf(buffer.get(), BUFFER_SIZE, "Invalid checksum on frame %u\n%08X computed but received %08X", frame, computed, received);
		// The two lines become two strings.
		if (auto *newline = std::strchr(buffer.get(), '\n'))
			*newline = '\0';
		return buffer;
	}

	void DesyncWarning::report(unsigned frame, unsigned computed, unsigned received)
	{
		auto message = format(frame, computed, received);
		auto now = this->_source();

		{
			std::lock_guard<std::mutex> lock{this->_mutex};

			std::swap(this->_message, message);
			this->_reportedAt = now;
		}
		// The previous text, if any, is freed outside the lock.
	}

	void DesyncWarning::expire()
	{
		auto now = this->_source();
		std::unique_ptr<char[]> old;

		// Declared after old, so it is destroyed first: the mutex is released before old frees the
		// text.
		std::lock_guard<std::mutex> lock{this->_mutex};

		if (this->_message && (now - this->_reportedAt).asSeconds() >= LIFETIME_SECONDS)
			old = std::move(this->_message);
	}

	std::optional<std::pair<std::string, std::string>> DesyncWarning::lines() const
	{
		std::lock_guard<std::mutex> lock{this->_mutex};

		if (!this->_message)
			return std::nullopt;

		const char *first = this->_message.get();

		// The second string starts just past the first one's NUL: "Invalid checksum on frame 7"
		// has 27 characters, so the second line is at offset 28.
		return std::make_pair(std::string(first), std::string(first + std::strlen(first) + 1));
	}
}
