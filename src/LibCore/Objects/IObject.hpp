#ifndef EMBERLATTICE_IOBJECT_HPP
#define EMBERLATTICE_IOBJECT_HPP

#include <cstddef>

namespace Emberlattice
{
	class FrameData;

	/// Anything that takes part in a battle. The battle manager drives objects only through this
	/// interface, once per tick and on the battle's thread: it clears fdCacheValid, calls update(),
	/// then _computeFrameDataCache(); later in the tick it tests hits and pushes, resolves hits through
	/// getHit() on the victim and hit() on the attacker, removes dead objects, draws and saves images.
	///
	/// The virtual operations keep this order in every implementation.
	class IObject {
	public:
		/// The bits of getKinds().
		enum Kind : unsigned {
			KIND_OBJECT = 1,
			KIND_CHARACTER = 2,
			KIND_SUBOBJECT = 4,
			KIND_SHADOW = 8,
		};

		/// True while the frame cache holds this tick's frame; cleared by the battle manager before update().
		bool fdCacheValid = false;
		/// render() also draws the boxes and the debug markers.
		bool showBoxes = false;

		/// Fills the frame cache with the current frame and sets fdCacheValid.
		virtual void _computeFrameDataCache() = 0;
		virtual ~IObject() = default;
		/// Draws the object on the game's screen.
		virtual void render() const = 0;
		/// Runs one tick of 1/60 s.
		virtual void update() = 0;
		/// Restores the base gravity, rotation and hit points.
		virtual void reset() = 0;
		/// Whether the battle manager is to remove the object.
		virtual bool isDead() const = 0;
		/// Whether this object's hit boxes reach the other's hurt boxes now.
		virtual bool hits(const IObject &other) const = 0;
		/// Whether the two collision boxes overlap.
		virtual bool collides(const IObject &other) const = 0;
		/// The attacker side of a landed hit; frame is the attacker's frame when the hit was found.
		virtual void hit(IObject &other, const FrameData *frame) = 0;
		/// The victim side of a landed hit; frame is the attacker's frame when the hit was found.
		virtual void getHit(IObject &other, const FrameData *frame) = 0;
		/// The frame in effect: the cache while it is valid, else the live frame.
		/// Fails an assertion when the current action has no move data.
		virtual const FrameData *getCurrentFrameData() const = 0;
		/// Pushes the two objects apart along x; only called after collides() answered true.
		virtual void collide(IObject &other) = 0;
		/// Marks the object for removal.
		virtual void kill() = 0;
		/// Length of the state image.
		virtual unsigned getBufferSize() const = 0;
		/// Writes the state image; data holds at least getBufferSize() bytes.
		virtual void copyToBuffer(void *data) const = 0;
		/// Reads a state image written by an object of the same class.
		virtual void restoreFromBuffer(void *data) = 0;
		/// Logs the fields in which two images of this class differ; returns the bytes of data1 used, 0 on failure.
		virtual size_t printDifference(const char *msgStart, void *data1, void *data2, unsigned startOffset) const = 0;
		/// Logs every field of one image; returns the bytes used, 0 when the image does not fit in dataSize.
		virtual size_t printContent(const char *msgStart, void *data, unsigned startOffset, size_t dataSize) const = 0;
		/// The class tag saved with each registered object.
		virtual unsigned getClassId() const = 0;
		/// Draw layer: lower layers are drawn first.
		virtual int getLayer() const = 0;
		/// True when this object may not hit the other now.
		virtual bool isDisabled(const IObject &other) const = 0;
		/// The battle-object classes this object is one of, as Kind bits, so that the hit and push rules
		/// tell fighters, sub-objects and shadows apart without a cast (a battle tests every pair of
		/// objects each tick); 0 outside the Object classes.
		virtual unsigned getKinds() const { return 0; }
	};
}

#endif //EMBERLATTICE_IOBJECT_HPP
