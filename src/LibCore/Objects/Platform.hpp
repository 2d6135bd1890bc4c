#ifndef EMBERLATTICE_PLATFORM_HPP
#define EMBERLATTICE_PLATFORM_HPP

#include <cstdint>
#include <string>
#include "LibCore/Objects/Object.hpp"

namespace Emberlattice
{
	/// A floor segment above the stage that objects land and stand on, attacks break, and that comes
	/// back after a cooldown. Its actions: 0 intact, 1 breaking, 2 broken (looping), 3 reappearing.
	/// Destroyed exactly while its hit points are 0. Team 2, drawn on layer -51.
	class Platform : public Object {
	public:
#pragma pack(push, 1)
		/// The Platform block of a state image: 12 bytes, packed and little-endian, after the Object image.
		struct Data {
			float width;
			uint32_t cooldown;
			uint32_t deathTimer;
		};
#pragma pack(pop)

	protected:
		/// Width of the standing surface, centred on the position's x.
		float _width;
		/// Ticks a broken platform stays away.
		uint32_t _cooldown;
		/// Ticks left before a broken platform reappears.
		uint32_t _deathTimer = 0;

	public:
		/// Loads the frame data file, which must hold the actions 0 to 3: the first one missing fails
		/// the move-start assertion here, before the platform is in a match. A file that cannot be read
		/// or parsed fails as FrameData::loadFile does. position is the middle of the top surface.
		Platform(const std::string &framedata, float width, short hp, unsigned cooldown, Vector2f position);
		~Platform() override = default;

		void render() const override;
		void update() override;
		void getHit(IObject &other, const FrameData *data) override;
		unsigned getBufferSize() const override;
		void copyToBuffer(void *data) const override;
		void restoreFromBuffer(void *data) override;
		size_t printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const override;
		size_t printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const override;
		int getLayer() const override;

		/// Does nothing.
		virtual void touch(IObject &object);

		float getWidth() const;
		bool isDestructed() const;
		Vector2f getPosition() const;

	protected:
		void _onMoveEnd(const FrameData &lastData) override;
	};
	static_assert(sizeof(Platform::Data) == 12);
}

#endif //EMBERLATTICE_PLATFORM_HPP
