/*
 * Moves the editor from frame to frame and paces the preview. Each level sets the range of the
 * next widget and then makes that widget emit, so control runs from action to block to frame
 * through the widgets' signals, not through direct calls. "Progress" and "Frame" show the same
 * index and write each other, with the partner's signal switched off to stop an endless exchange.
 * The speed handlers work through the shared variables updateAnyway, timer and updateTimer.
 */
#include <cstdio>
#include <functional>
#include <limits>
#include "FrameDataEditor/EditorState.hpp"
#include "FrameDataEditor/MoveOperations.hpp"
#include "FrameDataEditor/Navigation.hpp"
#include "FrameDataEditor/PanelRefresh.hpp"

namespace Emberlattice
{
	namespace
	{
		void selectFrame(std::unique_ptr<EditableObject> &object, tgui::Label &label2, tgui::Widget &partner, const std::weak_ptr<tgui::Panel> &panel, const std::shared_ptr<tgui::Panel> &boxes, unsigned index, const std::function<void()> &mirror)
		{
			auto &signal = partner.getSignal("ValueChanged");

			label2.setText("Frame " + std::to_string(index));
			// Stored before the refresh, which finds the frame to show through this index.
			object->_animation = index;
			object->_animationCtr = 0;
			// Off during the mirror and the refresh, which also writes the partner's range.
			signal.setEnabled(false);
			try {
				mirror();
				refreshFrameDataPanel(panel.lock(), boxes, object);
			} catch (...) {
				// Left off after an exception, the partner widget could no longer select frames.
				signal.setEnabled(true);
				throw;
			}
			signal.setEnabled(true);
		}
	}

	void onActionEntered(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::SpinButton> &block, const std::string &text)
	{
		if (text.empty())
			return;

		auto id = parseActionId(text);

		if (!id)
			return;
		selectAction(*object, *id);
		// Relies on the action holding a block: with none, size() - 1 would wrap.
		block->setMaximum(static_cast<float>(object->_moves.at(object->_action).size() - 1));
		block->setMinimum(0);
		// Going from block 0 of one action to block 0 of another leaves the value unchanged, so a
		// plain setValue would not run onBlockChanged.
		chooseValue(*block, 0);
	}

	void onBlockChanged(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Label> &label1, const std::shared_ptr<tgui::Slider> &progress, const std::shared_ptr<tgui::SpinButton> &frame, float value)
	{
		auto index = static_cast<unsigned>(value);

		label1->setText("Block " + std::to_string(index));
		// Must come before the size() - 1 below, which would wrap for an empty block; this call
		// gives such a block its default frame.
		selectBlock(*object, index);

		auto last = static_cast<float>(object->_moves.at(object->_action)[index].size() - 1);

		progress->setMaximum(last);
		progress->setMinimum(0);
		frame->setMaximum(last);
		frame->setMinimum(0);
		chooseValue(*progress, 0);
	}

	void onProgressChanged(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Label> &label2, const std::shared_ptr<tgui::SpinButton> &frame, const std::weak_ptr<tgui::Panel> &panel, const std::shared_ptr<tgui::Panel> &boxes, float value)
	{
		auto index = static_cast<unsigned>(value);

		selectFrame(object, *label2, *frame, panel, boxes, index, [&frame, index] {
			frame->setValue(static_cast<float>(index));
		});
	}

	void onFrameChanged(std::unique_ptr<EditableObject> &object, const std::shared_ptr<tgui::Label> &label2, const std::shared_ptr<tgui::Slider> &progress, const std::weak_ptr<tgui::Panel> &panel, const std::shared_ptr<tgui::Panel> &boxes, float value)
	{
		auto index = static_cast<unsigned>(value);

		selectFrame(object, *label2, *progress, panel, boxes, index, [&progress, index] {
			progress->setValue(static_cast<float>(index));
		});
	}

	void onPlay(const std::shared_ptr<tgui::SpinButton> &speed)
	{
		speed->setValue(1);
	}

	void onStep(const std::shared_ptr<tgui::SpinButton> &speed)
	{
		// When the speed is already 0, setValue changes nothing, so this flag alone makes a step
		// from the paused state.
		updateAnyway = true;
		speed->setValue(0);
	}

	std::string speedText(float value)
	{
		if (value == 0)
			return "Paused";

		char buffer[64];

		// "%f" prints six decimals: 0.5 gives "x0.500000". The widest float needs 48 characters
		// with the x and a sign, so the buffer holds it.
		std::snprintf(buffer, sizeof(buffer), "x%f", static_cast<double>(value));
		return buffer;
	}

	void onSpeedChanged(const std::shared_ptr<tgui::Label> &speedLabel, const std::shared_ptr<tgui::Panel> &animPanel, float value)
	{
		speedLabel->setText(speedText(value));
		timer = 0;
		// Speed 2 gives an interval of 0.5. Speed 0 gives infinity, which no finite timer reaches,
		// and avoids the division.
		updateTimer = value == 0 ? std::numeric_limits<float>::infinity() : 1 / value;
		animPanel->setEnabled(value == 0);
	}
}
