#pragma once

#include "draw/DrawView.h"

#include <QDialog>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// 输入现场数字: the numbers the hall's guests wrote on their cards, one row a guest in the order read, with
// who they are. The first numbers take 3 to 5 guests; a fresh number after a forfeit or a change takes one
// guest or more, and may be skipped (the record says so).
class TFrmHallNumbers : public QDialog
{
public:
    static constexpr int Rows = 5;
    TFrmHallNumbers(QWidget* parent, bool fresh);

    // The answer once the dialog was accepted.
    [[nodiscard]] const std::optional<HallAnswer>& Answer() const noexcept { return m_answer; }
    // The cards as typed, or the reason they cannot be taken (shown in the dialog).
    [[nodiscard]] std::optional<QList<PublicSeed::Card>> ReadCards(QString& problem) const;

    void accept() override;

private:
    bool m_fresh;
    std::array<QLineEdit*, Rows> edtBy{};
    std::array<QLineEdit*, Rows> edtNumbers{};
    QLabel* lblProblem = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnSkip = nullptr;
    std::optional<HallAnswer> m_answer;
};
