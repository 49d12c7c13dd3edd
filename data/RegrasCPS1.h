#pragma once
// Rules of the attendance header CPS1 of the shared data module and of its
// note datasets: creation defaults, checks around a save, calculated fields
// (type names, body-mass index, early-warning score), the edit and delete
// locks, the audited-account lock and the two status pop-ups.
#include <QtCore/QObject>
#include <QtCore/QVariant>

class TDados;
namespace db {
class DataSet;
class Query;
}

namespace Arquivos {
// The last post of CPS1 stored a new attendance.
extern bool NovoAtendimento;
}

class TRegrasCPS1 : public QObject {
public:
    explicit TRegrasCPS1(TDados& dados);
    ~TRegrasCPS1() override;

    // Hangs the rules on CPS1, CPSOBS, ATENDIMENTOOBS and CPSControle.
    void instala();

    void CPS1BeforeInsert(db::DataSet& ds);
    void CPS1AfterInsert(db::DataSet& ds);
    void CPS1BeforePost(db::DataSet& ds);
    void CPS1AfterPost(db::DataSet& ds);
    void CPS1AfterEdit(db::DataSet& ds);
    void CPS1BeforeEdit(db::DataSet& ds);
    void CPS1BeforeDelete(db::DataSet& ds);
    void CPS1CalcFields(db::Query& ds);

    // Refuses (after its message) a change of an audited account, except
    // for the administrator, who is only warned.
    void BloqueaCPSConferido();
    // Who changed the account status / the discharge last, and when.
    void MostraModStatusCPS();
    void MostraAltaCPS();

    // Installation switch: an outpatient attendance is edited only by the
    // user whose professional is responsible for it; one professional is exempt.
    bool AtendimentoSoDoProfissional = false;
    int ProfissionalIsento = 0;

private:
    void mostraUltimaAlteracao(const char* colunaUsuario, const char* colunaData);
    bool liberaAcesso() const;
    void localizaConvenio();
    int usuario() const;
    QVariant codigoAtendimento() const;

    TDados& d;
};

// The shared data module's rules of the attendance header.
TRegrasCPS1& RegrasCPS1();
