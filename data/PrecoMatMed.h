#pragma once
// Price of a material or medicine for an insurer at a date, its billing
// status for the insurer, and the item-code rules of the outpatient (CPS3)
// and inpatient (Inter32) mat/med lines of the shared data module, which
// check the item, apply the insurer's restrictions and fill the line.
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <optional>

class TDados;
class ComandoPreparado;
namespace db {
class Field;
}

class TPrecoMatMed : public QObject {
public:
    explicit TPrecoMatMed(TDados& dados);
    ~TPrecoMatMed() override;

    // Hangs the item-code rules on CPS3.CODIGOMM and Inter32.CODIGOMM.
    void instala();

    // Price of one unit for the insurer on the current row of Convenio at
    // the date; 0 when none applies. Aborts (after its message) when the
    // insurer blocks the item; with `avisa` false (a list that only shows
    // prices) a blocked item is 0 without a message. Stands MatMed on the item.
    double PrecoMatMed(int codigomm, const QDateTime& data, bool avisa = true);
    // "S" charged, "N" not billable, "B" blocked, for the insurer of Convenio.
    QString SituacaoMatMedConvenio(int codigomm);
    // Price-guide edition of the latest price row on or before the date
    // (empty when that row has none); nothing when the item has no row.
    std::optional<QString> PrecoBrasindiceData(int codigomm, const QDateTime& data);

    void CPS3CODIGOMMValidate(db::Field& campo);
    void Inter32CODIGOMMValidate(db::Field& campo);

    // An item the user declined to charge twice on an inpatient line, and
    // the position (from 1, in line order) of the part's line that holds it.
    int w_TemItem = 0;
    int PosicaoItemExistente = 0;

    // For the line rules of the mat/med datasets: the statements shared with
    // the procedure pricing, the logged-in user and the insurer positioning.
    ComandoPreparado& cmd(const QString& sql);
    int usuario() const;
    void localizaConvenio();
    // The insurer's lock date of the attendance's kind, with the number that
    // ends its message for an outpatient and an emergency attendance.
    void travaDataConvenio(int numeroAmb, int numeroEme);
    // Status of the attendance's appointment (0 when none).
    int statusMarcacao();

private:
    TDados& d;
    // An equivalent item is being written in place of the one typed.
    bool m_substituindo = false;
};

// The shared data module's mat/med pricing.
TPrecoMatMed& PrecificacaoMatMed();
