#pragma once

// What the transfers ask of the main window while they re-base a project and apply read values.
// The main window implements it; until one is installed the calls do nothing.
class MainWindowHooks
{
public:
    virtual ~MainWindowHooks() = default;

    virtual void enable_menu_functions(bool enable) = 0;
    virtual void Clear_Parameter_Overview() = 0;
    virtual void Initialize_parameter_tree(int drive) = 0;
    virtual void clear_and_enable_search() = 0;
    virtual void clear_drive_setting_overview() = 0;
};

// Hooks that do nothing: the program without a main window, and the default.
class IdleMainWindowHooks : public MainWindowHooks
{
public:
    void enable_menu_functions(bool) override {}
    void Clear_Parameter_Overview() override {}
    void Initialize_parameter_tree(int) override {}
    void clear_and_enable_search() override {}
    void clear_drive_setting_overview() override {}
};

MainWindowHooks& MainWindow();
// nullptr gives the idle hooks back.
void SetMainWindowHooks(MainWindowHooks* hooks);
