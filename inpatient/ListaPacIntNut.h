#pragma once
// "Pacientes Internados (Nutrição)": the nutrition service's diet map. One
// page per ward, one line per active bed with its current occupant, the
// diet of the occupant's latest prescription that has one, and empty
// columns for the meals, filled in by hand. Opened from the menu, it shows
// its preview; every preview reads the beds again.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QShowEvent;

namespace db {
class Query;
}
namespace report {
struct Document;
}

class TListaPacIntNut : public QWidget {
    Q_OBJECT
public:
    explicit TListaPacIntNut(QWidget* parent = nullptr);
    ~TListaPacIntNut() override;

    db::Query* Alas = nullptr;         // every active bed with its ward
    db::Query* Paciente = nullptr;     // the bed's occupant (latest open bed period)
    db::Query* Prescricao = nullptr;   // the occupant's latest prescribed diet

    // The map as of `hoje` (birthdays and ages).
    report::Document Documento(const QDate& hoje = QDate::currentDate());

protected:
    void showEvent(QShowEvent* e) override;

private:
    // One bed line: reads its occupant and diet into the fields below.
    void w_ListaBeforePrint(const QDate& hoje);

    QString m_leito, m_cps, m_nome, m_admissao, m_idade, m_dieta, m_hospitalDia, m_marcas;
};
