#pragma once

#include <QString>

#include <stdexcept>

// An error of the library database layer (connection, statement, file). Its
// text is meant for the standard error box.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};
