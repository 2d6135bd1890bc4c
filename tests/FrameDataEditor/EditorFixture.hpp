#ifndef EMBERLATTICE_TESTS_EDITORFIXTURE_HPP
#define EMBERLATTICE_TESTS_EDITORFIXTURE_HPP

#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "LibCore/ContextFixture.hpp"
#include "FrameDataEditor/EditableObject.hpp"
#include "FrameDataEditor/EditorState.hpp"

/// A game context and an open object whose action 0 has one block of the given frames. The editor's
/// selection, drag state and guard start and end at rest.
class EditorTest : public testing::Test {
protected:
	TestUtils::Context context;
	std::unique_ptr<Emberlattice::EditableObject> object = std::make_unique<Emberlattice::EditableObject>();

	static void resetEditorState()
	{
		using namespace Emberlattice;

		*c = false;
		selectedBox = {};
		spriteSelected = false;
		boxButton.reset();
		normalColor = {};
		for (auto &handle : resizeButtons)
			handle.reset();
		canDrag = dragStart = dragUp = dragDown = dragLeft = dragRight = false;
		mouseStart = lastMouse = {0, 0};
	}

	void SetUp() override
	{
		resetEditorState();
		this->object->_moves[0] = {std::vector<Emberlattice::FrameData>(1)};
	}

	void TearDown() override
	{
		resetEditorState();
		this->object.reset();
	}

	Emberlattice::FrameData &frame()
	{
		return this->object->currentFrame();
	}

	/// Gives action 0 one block of frames with these durations, the current one being frame 0.
	void setBlock(const std::vector<unsigned> &durations)
	{
		auto &block = this->object->_moves[0][0];

		block.assign(durations.size(), {});
		for (size_t i = 0; i < durations.size(); i++)
			block[i].duration = durations[i];
		this->object->_animation = 0;
		this->object->_animationCtr = 0;
	}
};

#endif //EMBERLATTICE_TESTS_EDITORFIXTURE_HPP
