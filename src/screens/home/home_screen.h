#pragma once

class AppModel;
class QWidget;

// The home screen, made fresh on every change of module.
[[nodiscard]] QWidget* makeHomeScreen(AppModel& model, QWidget* parent);
