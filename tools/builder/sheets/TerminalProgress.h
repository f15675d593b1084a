#pragma once
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

// Progress of a long command on the terminal: silent for the first second, then the current stage,
// its count where it has one ("正在读取题目：5000/10000行") and the seconds so far, redrawn on one line
// on a terminal (a line every few seconds into a file). A small thread of its own draws it, so a stage
// that reports nothing (writing the data files) still shows that it is working.
class TerminalProgress {
  public:
    explicit TerminalProgress(std::FILE* out = stderr);
    ~TerminalProgress(); // finishes the line
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void stage(const QString& what); // a new stage; its count unknown
    void count(int done, int total); // how far the stage is
    void finish();                   // ends the line when anything was drawn

  private:
    void run();
    void draw(bool final);

    std::FILE* m_out;
    bool m_tty;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_drawn = false;
    QString m_stage;
    int m_done = 0, m_total = 0;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastLine;
    std::thread m_thread;
};
