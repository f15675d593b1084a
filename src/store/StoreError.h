#pragma once
#include <QString>
#include <stdexcept>

// An error of the data layer. `message()` is the Chinese text a learner is shown.
class StoreError : public std::runtime_error {
  public:
    explicit StoreError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

  private:
    QString m_message;
};
