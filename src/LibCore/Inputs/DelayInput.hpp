#ifndef EMBERLATTICE_DELAYINPUT_HPP
#define EMBERLATTICE_DELAYINPUT_HPP

#include <cstdint>
#include <list>
#include <memory>
#include "LibCore/Inputs/RollbackInput.hpp"

namespace Emberlattice
{
	/// Plays a wrapped device's inputs through a first-in first-out buffer of a set number of frames.
	/// The device sets no bound on the delay.
	class DelayInput : public RollbackInput {
	private:
		std::shared_ptr<IInput> _input;
		/// The delay in frames.
		uint32_t _delay = 0;
		/// The buffered frames, the next to play first.
		std::list<InputStruct> _delayBuffer;

	public:
		/// Delay 0, empty buffer.
		explicit DelayInput(std::shared_ptr<IInput> input);
		~DelayInput() override = default;

		/// Sets the delay, dropping the oldest frames or appending neutral ones until the buffer holds that many.
		void setDelay(unsigned delay);
		/// Sets the delay and replaces the buffer with that many neutral frames.
		void flush(unsigned delay);
		/// Samples the wrapped device while it has inputs and the buffer holds no more than the delay.
		void fillBuffer();
		uint32_t getDelay() const;
		uint64_t getBufferSize() const;
		/// Whether a buffered frame waits to be played.
		bool hasInputs() override;
		/// Plays the oldest buffered frame, then samples at once when the buffer ran empty.
		/// The buffer must not be empty.
		void update() override;
		/// Forwarded to the wrapped device.
		void consumeEvent(const sf::Event &event) override;
	};
}

#endif //EMBERLATTICE_DELAYINPUT_HPP
