/*
 * Shows a progress line from a background thread while the main thread reports stages and counts
 * under a shared mutex. The thread wakes every 250 ms and draws nothing during the first second,
 * so quick jobs print nothing. On a terminal one line is redrawn in place; into a file or pipe a
 * line is appended at most every three seconds. finish stops and joins the thread and ends the
 * line.
 */
#include "TerminalProgress.h"

#include <unistd.h>

using namespace std::chrono;

TerminalProgress::TerminalProgress(std::FILE* out)
    : m_out(out), m_tty(isatty(fileno(out)) != 0), m_start(steady_clock::now()), m_lastLine(m_start)
{
    // The thread starts at once; m_lastLine starts equal to m_start.
    m_thread = std::thread([this] { run(); });
}

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::stage(const QString& what)
{
    std::lock_guard lock(m_mutex);
    m_stage = what;
    // A new stage drops the previous counts so its old total is not shown.
    m_done = m_total = 0;
}

void TerminalProgress::count(int done, int total)
{
    std::lock_guard lock(m_mutex);
    m_done = done;
    m_total = total;
}

void TerminalProgress::finish()
{
    {
        std::lock_guard lock(m_mutex);
        // m_stop under the lock makes finish run once, whether it is called directly or from the
        // destructor.
        if (m_stop)
            return;
        m_stop = true;
    }
    // Waking the thread ends its 250 ms wait at once, so the join does not wait it out.
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    // Ends the redrawn line so later output starts on a line of its own.
    if (m_drawn && m_tty)
        std::fputs("\n", m_out);
    std::fflush(m_out);
}

void TerminalProgress::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        // draw runs with the lock held, so it reads the stage and counts consistently.
        m_wake.wait_for(lock, milliseconds(250));
        if (m_stop)
            break;
        if (steady_clock::now() - m_start >= seconds(1))
            draw(false);
    }
}

void TerminalProgress::draw(bool)
{
    const auto now = steady_clock::now();
    // Into a file or a pipe a line every three seconds; on a terminal the one line redrawn.
    if (!m_tty && m_drawn && now - m_lastLine < seconds(3))
        return;
    m_lastLine = now;
    const double elapsed = duration<double>(now - m_start).count();
    QString line = m_stage;
    if (m_total > 0)
        line += QStringLiteral("：%1/%2").arg(m_done).arg(m_total);
    line += QStringLiteral("（已用%1秒）").arg(elapsed, 0, 'f', 1);
    // On a terminal "\r\x1b[K" returns to the line's start and erases it before the new text.
    const QByteArray bytes = (m_tty ? QStringLiteral("\r\x1b[K") + line : line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
    std::fflush(m_out);
    m_drawn = true;
}
