#ifndef EMBERLATTICE_REPLAYINPUT_HPP
#define EMBERLATTICE_REPLAYINPUT_HPP

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include "LibCore/Inputs/IInput.hpp"
#include "LibCore/Objects/ReplayData.hpp"

namespace Emberlattice
{
	/// Plays one player's recorded inputs back, one recorded frame per update.
	/// It ignores window events and never reports pause.
	class ReplayInput : public IInput {
	private:
		/// Frames still to play.
		uint64_t _remainingTime;
		/// The records still to play; the front one is being played and counts down in place.
		std::deque<ReplayData> _inputs;
		/// Held state of INPUT_LEFT to INPUT_D.
		std::bitset<10> _keyStates;
		/// Hold counts of INPUT_LEFT to INPUT_D.
		std::array<int32_t, INPUT_PAUSE> _keyDuration{};

		/// Takes the front record's state, or releases everything when none is left.
		void _fillStates();

	public:
		/// Copies the records; the counters start at 0 and the key states at the first record's.
		explicit ReplayInput(const std::deque<ReplayData> &inputs);
		~ReplayInput() override = default;

		/// Left and right by hold count, up to dash by the current state, pause never.
		bool isPressed(InputEnum input) const override;
		/// The counts of the played frames; pause is always 0.
		InputStruct getInputs() const override;
		/// Plays and consumes one recorded frame; once exhausted, releases everything.
		void update() override;
		/// Ignores every event.
		void consumeEvent(const sf::Event &event) override;
		/// "Replay input".
		std::string getName() const override;
		/// Eleven empty strings.
		std::vector<std::string> getKeyNames() const override;

		/// Whether a record is left to play.
		bool hasData() const;
		/// The number of frames still to play.
		uint64_t getRemainingTime() const;
	};
}

#endif //EMBERLATTICE_REPLAYINPUT_HPP
