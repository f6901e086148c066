#pragma once

#include <QString>

#include <exception>

// Every failure the program reports to the user is one of these, carrying the exact text to show.
class AppError : public std::exception
{
public:
    explicit AppError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}

    [[nodiscard]] const QString& Text() const noexcept { return m_text; }
    [[nodiscard]] const char* what() const noexcept override { return m_utf8.constData(); }
    // The text of the operator's box: the text itself, unless a kind of failure says first in Chinese what
    // happened. While the stage is up (stageUp) it leaves out what the hall must not read on the projector.
    [[nodiscard]] virtual QString OperatorText(bool /*stageUp*/) const { return m_text; }

private:
    QString m_text;
    QByteArray m_utf8;
};

// The platform's integer conversion failure ("'x' is not a valid integer value").
class ConvertError : public AppError
{
public:
    using AppError::AppError;
};
