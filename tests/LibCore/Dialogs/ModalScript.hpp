#ifndef EMBERLATTICE_TESTS_MODALSCRIPT_HPP
#define EMBERLATTICE_TESTS_MODALSCRIPT_HPP

#include <deque>
#include <functional>
#include <vector>
#include <SFML/Window/Event.hpp>
#include "LibCore/Dialogs/ModalEvents.hpp"

/// Answers the modal windows of one test with scripted events. Each step gets the window and returns
/// the events to deliver; a step without events ends the frame, so that the window draws before the next.
class ModalScript {
public:
	using Step = std::function<std::vector<sf::Event> (sf::RenderWindow &window)>;

	explicit ModalScript(std::deque<Step> steps) : _steps(std::move(steps))
	{
		Emberlattice::Dialogs::ModalEvents::setSource([this](sf::RenderWindow &window, sf::Event &event) {
			if (this->_pending.empty() && !this->_steps.empty()) {
				auto events = this->_steps.front()(window);

				this->_steps.pop_front();
				this->_pending.assign(events.begin(), events.end());
				if (this->_pending.empty())
					return false;
			}
			if (this->_pending.empty()) {
				this->framesAfterScript++;
				return false;
			}
			event = this->_pending.front();
			this->_pending.pop_front();
			return true;
		});
	}
	~ModalScript() { Emberlattice::Dialogs::ModalEvents::setSource(nullptr); }
	ModalScript(const ModalScript &) = delete;
	ModalScript &operator=(const ModalScript &) = delete;

	/// Frames the window ran after the script ended: 0 when the script's last step closed it.
	int framesAfterScript = 0;

	static sf::Event key(sf::Keyboard::Key code)
	{
		sf::Event event{};

		event.type = sf::Event::KeyPressed;
		event.key.code = code;
		return event;
	}

	static std::vector<sf::Event> typed(const std::string &text)
	{
		std::vector<sf::Event> events;

		for (char c : text) {
			sf::Event event{};

			event.type = sf::Event::TextEntered;
			event.text.unicode = static_cast<unsigned char>(c);
			events.push_back(event);
		}
		return events;
	}

private:
	std::deque<Step> _steps;
	std::deque<sf::Event> _pending;
};

#endif //EMBERLATTICE_TESTS_MODALSCRIPT_HPP
