#pragma once
// Field rules of the attendance header CPS1: insurer, kind, dates, member
// number, diagnoses, patient, requester, responsible professional,
// discharge and bed, run whenever a value is assigned to those fields.
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <utility>
#include <vector>

class TDados;
namespace db {
class DataSet;
class Field;
}

// The check digit of a seventeen-digit member number from its first 16
// digits: weights 9..2 twice, sum times 10 modulo 11, last digit of that.
// -1 when one of the 16 is not a digit.
int DigitoMatricula17(const QString& matricula);

class TRegrasCPS1Campos : public QObject {
public:
    explicit TRegrasCPS1Campos(TDados& dados);

    // Hangs the rules on the fields of CPS1, and the bed corrections on its
    // save and cancel.
    void instala();

    void CPS1CONVENIOValidate(db::Field& f);
    void CPS1CODIGOPLAValidate(db::Field& f);
    void CPS1A_DATAFATValidate(db::Field& f);
    void CPS1A_DATAValidate(db::Field& f);
    void CPS1MATRICULAValidate(db::Field& f);
    void CPS1A_CIDValidate(db::Field& f);
    void CPS1CIDOBITOValidate(db::Field& f);
    void CPS1CODIGOPACValidate(db::Field& f);
    void CPS1SOLDATAValidate(db::Field& f);
    void CPS1SOLCNPJValidate(db::Field& f);
    void CPS1MEDRESPValidate(db::Field& f);
    void CPS1MOTIVOValidate(db::Field& f);
    void CPS1DATASAIDAValidate(db::Field& f);
    void CPS1HORASAIDAValidate(db::Field& f);
    void CPS1A_LEITOValidate(db::Field& f);
    void CPS1PLANOValidate(db::Field& f);

    // Installation switch: a new attendance may not be dated before today.
    bool BloqueiaDataRetroativa = false;

    // Bed rows the bed rule corrected (bed, occupant; 0 = free), written with
    // the next save of the header and dropped when its edit is cancelled.
    const std::vector<std::pair<int, int>>& leitosPendentes() const { return m_leitos; }

private:
    bool editando() const;
    bool inserindo() const;
    int usuario() const;
    void posicionaConvenio();
    void gravaLeitos();
    void corrigeLeito(int leito, int ocupante);
    int convenioDoPlano(int plano) const;

    std::vector<std::pair<int, int>> m_leitos;
    // The kind the attendance had when its edit began; 0 for a new one.
    int m_tipoAoEditar = 0;
};

TRegrasCPS1Campos& RegrasCPS1Campos();
