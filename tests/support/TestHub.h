#pragma once
#include "AppHub.h"

// The program's hub with every window, except that "退出" is counted instead of ending the test.
class TestHub : public AppHub {
  public:
    using AppHub::AppHub;
    void quit() override { ++quits; }
    int quits = 0;
};
