#ifndef EMBERLATTICE_EDITABLEOBJECT_HPP
#define EMBERLATTICE_EDITABLEOBJECT_HPP

#include <cstddef>
#include <string>
#include "LibCore/Objects/IObject.hpp"
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/Resources/Assets/Sprite.hpp"

namespace Emberlattice
{
	/// The open frame data file and its live preview: every action, block and frame, the frame shown
	/// and edited, and its playback. Every member is public: the editor's commands and panels edit them.
	/// Of the battle-object operations only update and render do any work; the others have fixed results.
	///
	/// Invariant kept by every caller: _action is a key of _moves, _actionBlock and _animation index an
	/// existing block and frame, and every block holds at least one frame. update and render look the
	/// action up with at (std::out_of_range "map::at" when it is missing); the indices are not checked.
	/// Main thread only.
	class EditableObject : public IObject {
	public:
		/// What render draws with; it holds no texture reference (the frames do).
		mutable Sprite _sprite;
		/// Action id, then blocks, then frames; each frame owns its texture and sounds.
		FrameData::ActionMap _moves;
		unsigned _action = 0;
		unsigned _actionBlock = 0;
		unsigned _animation = 0;
		/// Update ticks spent on the current frame; 0 right after a frame change.
		unsigned _animationCtr = 0;
		/// Where the frames' sprite and sound paths are relative to; empty for a new file.
		std::string _folder;

		/// An empty file.
		EditableObject() = default;
		/// Opens a frame data file; every exception of the loader reaches the caller.
		explicit EditableObject(const std::string &path);
		~EditableObject() override = default;

		/// The folder of a path: what lies before its last '/' or '\', the whole path when it has neither.
		static std::string folderOf(const std::string &path);

		/// The frame shown and edited: frame _animation of block _actionBlock of action _action.
		FrameData &currentFrame();
		const FrameData &currentFrame() const;

		void _computeFrameDataCache() override {}
		/// Draws the current frame's sprite, then a 9 x 9 marker on the origin, on game's screen.
		void render() const override;
		/// One tick: after duration ticks the next frame of the block (wrapping) becomes current and its
		/// sound plays; frames of duration 0 are passed over, at most once round the block.
		void update() override;
		void reset() override {}
		bool isDead() const override { return false; }
		bool hits(const IObject &) const override { return false; }
		bool collides(const IObject &) const override { return false; }
		void hit(IObject &, const FrameData *) override {}
		void getHit(IObject &, const FrameData *) override {}
		const FrameData *getCurrentFrameData() const override { return nullptr; }
		void collide(IObject &) override {}
		void kill() override {}
		unsigned getBufferSize() const override { return 0; }
		void copyToBuffer(void *) const override {}
		void restoreFromBuffer(void *) override {}
		size_t printDifference(const char *, void *, void *, unsigned) const override { return 0; }
		size_t printContent(const char *, void *, unsigned, size_t) const override { return 0; }
		unsigned getClassId() const override { return 0; }
		int getLayer() const override { return 0; }
		bool isDisabled(const IObject &) const override { return false; }
	};
}

#endif //EMBERLATTICE_EDITABLEOBJECT_HPP
