#pragma once
// "Atendimentos em Periodos de Revisão": the patient's earlier attendances of
// the insurer inside its revision period, listed before a new one is saved.
#include <QtCore/QString>
#include <QtWidgets/QDialog>

namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TEscRevisao : public QDialog {
    Q_OBJECT
public:
    explicit TEscRevisao(QWidget* parent = nullptr);
    ~TEscRevisao() override;

    // The list; its caller sets the statement and parameters before showing.
    db::Query* ArqRevisao = nullptr;
    // Who opened it ("CPS" from the attendance window).
    QString vemdaonde;
    ui::DBGrid* Grade = nullptr;
};
