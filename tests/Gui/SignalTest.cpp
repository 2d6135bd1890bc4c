/*
 * Checks when widget signals run their handlers, in what order and with which arguments. The tests
 * connect lambdas that record each call, drive the widget through its setters or emit directly,
 * and compare the record. Emission is synchronous, so the record is complete as soon as the setter
 * returns.
 */
#include <cmath>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Gui/GuiTestUtils.hpp"

TEST(SignalTest, HandlersGetBoundArgumentsThenTheValueWhenTheyTakeIt)
{
	auto slider = tgui::Slider::create(0, 10);
	std::vector<std::string> calls;

	slider->connect("ValueChanged", [&calls]{ calls.push_back("plain"); });
	slider->connect("ValueChanged", [&calls](float value){ calls.push_back("value " + std::to_string(static_cast<int>(value))); });
	// Bound arguments come first and the signal's value last: "bound", 7 and 3 give "bound7 3".
	// The lower-case name finds the same signal.
	slider->connect("valuechanged", [&calls](const std::string &tag, int n, float value){
		calls.push_back(tag + std::to_string(n) + " " + std::to_string(static_cast<int>(value)));
	}, std::string("bound"), 7);
	slider->setValue(3);
	EXPECT_EQ(calls, (std::vector<std::string>{"plain", "value 3", "bound7 3"}));

	auto box = tgui::EditBox::create();
	std::string received;

	box->connect("TextChanged", [&received](const std::string &text){ received = text; });
	box->setText("abc");
	EXPECT_EQ(received, "abc");

	// Member functions, with the object bound
	struct Receiver {
		float last = 0;
		void take(float value) { this->last = value; }
	} receiver;

	// The object is bound by pointer, so it has to outlive every emission that can reach it. The
	// three earlier handlers run again here too, after their record was compared.
	slider->connect("ValueChanged", &Receiver::take, &receiver);
	slider->setValue(6);
	EXPECT_EQ(receiver.last, 6);

	EXPECT_THROW(slider->connect("NoSuchSignal", []{}), tgui::Exception);
	// The mismatch is found when connecting, not when the signal fires: with nothing bound, one
	// float cannot fill two strings.
	EXPECT_THROW(slider->connect("ValueChanged", [](const std::string &, const std::string &){}), tgui::Exception);
}

TEST(SignalTest, FiresOnlyOnRealChange)
{
	auto slider = tgui::Slider::create(0, 10);
	auto box = tgui::EditBox::create();
	auto check = tgui::CheckBox::create();
	int sliderCount = 0;
	int boxCount = 0;
	std::vector<std::string> checkCalls;

	slider->connect("ValueChanged", [&]{ sliderCount++; });
	box->connect("TextChanged", [&]{ boxCount++; });
	check->connect("Checked", [&]{ checkCalls.push_back("checked"); });
	check->connect("Unchecked", [&]{ checkCalls.push_back("unchecked"); });
	check->connect("Changed", [&](bool state){ checkCalls.push_back(state ? "changed on" : "changed off"); });

	slider->setValue(4);
	slider->setValue(4);
	// 4.2 has to settle on the 4 already held, so the count stays at 1.
	slider->setValue(4.2f);
	EXPECT_EQ(sliderCount, 1);
	box->setText("x");
	box->setText("x");
	EXPECT_EQ(boxCount, 1);
	check->setChecked(true);
	check->setChecked(true);
	check->setChecked(false);
	// The specific signal comes before the general one, and the repeated setChecked(true) adds
	// nothing.
	EXPECT_EQ(checkCalls, (std::vector<std::string>{"checked", "changed on", "unchecked", "changed off"}));
}

TEST(SignalTest, NestedEmissionRunsInsideTheSetter)
{
	auto first = tgui::SpinButton::create(0, 10);
	auto second = tgui::Slider::create(0, 10);
	std::vector<std::string> order;

	first->connect("ValueChanged", [&](float value){
		order.push_back("first in");
		second->setValue(value * 2);
		order.push_back("first out");
	});
	second->connect("ValueChanged", [&](float value){ order.push_back("second " + std::to_string(static_cast<int>(value))); });
	// Setting 2 enters the first handler, which sets the slider to 2 * 2 = 4; the slider's handler
	// finishes before the first one goes on.
	first->setValue(2);
	EXPECT_EQ(order, (std::vector<std::string>{"first in", "second 4", "first out"}));
}

TEST(SignalTest, DisabledSignalRunsNothingAndEmitFromCodeReachesHandlers)
{
	auto spin = tgui::SpinButton::create(0, 10);
	auto box = tgui::EditBox::create();
	std::vector<float> values;
	std::vector<std::string> returns;

	spin->connect("ValueChanged", [&](float value){ values.push_back(value); });
	box->connect("ReturnKeyPressed", [&](const std::string &text){ returns.push_back(text); });

	// Disabling silences the handlers but not the widget: setValue(5) is still stored, and a
	// direct emit is dropped as well.
	spin->getSignal("ValueChanged").setEnabled(false);
	spin->setValue(5);
	spin->onValueChange.emit(spin.get(), 1);
	EXPECT_TRUE(values.empty());
	EXPECT_EQ(spin->getValue(), 5);
	// Enabling does not replay what was missed, so the single 5 recorded comes from the emit
	// below.
	spin->getSignal("ValueChanged").setEnabled(true);

	// Emitting does not need a change of value
	spin->onValueChange.emit(spin.get(), 5);
	box->setText("0");
	box->onReturnKeyPress.emit(box.get(), "0");
	EXPECT_EQ(values, std::vector<float>{5});
	EXPECT_EQ(returns, std::vector<std::string>{"0"});
}

TEST(SignalTest, HandlerMayDisconnectOrDestroyItsWidget)
{
	tgui::Gui gui;
	auto window = tgui::ChildWindow::create();
	int calls = 0;
	unsigned id = 0;

	gui.add(window);
	// The id is captured by reference because connect returns it only after the lambda exists. The
	// handler removes its own connection and the window while the signal is still being emitted,
	// and the second handler must run all the same, which makes two calls.
	id = window->connect("Closed", [&]{ calls++; window->disconnect(id); gui.remove(window); window.reset(); });
	window->connect("Closed", [&]{ calls++; });
	// The handler resets window, so the call goes through another pointer: the temporary made by
	// the cast shares ownership until close() has returned.
	std::static_pointer_cast<tgui::ChildWindow>(gui.getWidgets().front())->close();
	EXPECT_EQ(calls, 2);
	EXPECT_TRUE(gui.getWidgets().empty());
}

TEST(SignalTest, ValueThatIsNotANumberIsIgnored)
{
	auto slider = tgui::Slider::create(0, 10);
	auto spin = tgui::SpinButton::create(0, 10);
	int changes = 0;

	slider->connect("ValueChanged", [&changes]{ changes++; });
	spin->connect("ValueChanged", [&changes]{ changes++; });
	spin->setValue(4);
	// NaN differs from every number and from itself, so a plain comparison with the old value
	// would count each of these as a change. The one change expected is the 4 set above.
	for (float value : {NAN, NAN}) {
		slider->setValue(value);
		spin->setValue(value);
	}
	// The limits refuse NaN too and stay at 0 and 10.
	slider->setMinimum(NAN);
	slider->setMaximum(NAN);
	EXPECT_EQ(changes, 1);
	EXPECT_EQ(slider->getValue(), 0);
	EXPECT_EQ(slider->getMinimum(), 0);
	EXPECT_EQ(slider->getMaximum(), 10);
	EXPECT_EQ(spin->getValue(), 4);
}
