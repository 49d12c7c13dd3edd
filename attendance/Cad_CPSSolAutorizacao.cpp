// The authorisation-request page of the attendance window: the procedures
// and materials asked of the insurer (CPSAUTSOL) and the control notes of
// the attendance (CPSCONTROLE), each grid with its lookups. A lookup writes
// only what the user chose: cancelled, it leaves the row as it stood.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>

#include "attendance/Cad_CPS.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaMatMed2.h"
#include "lookups/ConsultaProc.h"
#include "data/U_SGBD.h"
#include "platform/db/Query.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Cad_CPS.h"

namespace {

// The field of the grid's current column, in capitals; empty without one.
QString solAutColuna(ui::DBGrid* g)
{
    db::Field* f = g->currentIndex().isValid() ? g->dataModel()->columnField(g->currentIndex().column()) : nullptr;
    return f ? f->fieldName().toUpper() : QString();
}

// The row about to take a chosen code: the user's right to change it (to
// add one when the list is empty) first, then the row in editing.
void solAutEdita(db::DataSet* ds, const QWidget* grade)
{
    if (ds->state() != db::State::Browse) return;
    ExigeDireito(grade, ds->isEmpty() ? "INCLUIR" : "ALTERAR");
    if (ds->isEmpty()) ds->append();
    else ds->edit();
}

}  // namespace

void TCad_CPS::ligaSolAutorizacao()
{
    const auto c = [](const char* campo, const char* titulo, int largura) {
        return ui::GridColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura, true};
    };
    ui::DBGrid* sol = m_ui->GridSolAut;
    sol->setColumns({c("CODIGOAMB", "Cod. AMB", 80), c("A_NOME", "Procedimento", 250), c("CODIGOMM", "Cod. Matmed", 80),
                     c("A_NOME1", "Descrição", 200), c("DATA", "Data", 80), c("STATUS", "Condição", 80), c("QUANTSOL", "Qtde Sol.", 60),
                     c("QUANTAUT", "Qtde Aut.", 60), c("DESCMAT", "Material", 220)});
    sol->setEditable(true);
    ui::GridEditor consulta;
    consulta.lookup = true;
    consulta.letters = false;
    sol->setFieldEditor(QStringLiteral("CODIGOAMB"), consulta);
    sol->setFieldEditor(QStringLiteral("CODIGOMM"), consulta);
    for (const char* f : {"A_NOME", "A_NOME1", "DESCMAT"}) sol->setFieldReadOnly(QLatin1String(f), true);
    // F1 and Space are the keyboard's lookups; the ellipsis the procedure's.
    sol->onKeyDown = [this](QKeyEvent* e) {
        bool tomou = false;
        ui::runGuarded([&] { tomou = GridSolAutKeyDown(e->key()); });
        return tomou;
    };
    sol->onLookup = [this](db::Field* f, int key, const QString&) {
        if (key != 0 || !f) return;
        if (f->fieldName().compare(QLatin1String("CODIGOAMB"), Qt::CaseInsensitive) == 0) ui::runGuarded([this] { GridSolAutEditButtonClick(); });
    };

    ui::DBGrid* ctl = m_ui->GridControle;
    ctl->setColumns({c("DETALHE", "Observação", 300), c("DATA", "Data", 80), c("STATUS", "Condição", 90), c("NOMEUSUARIO1", "Incluído", 110),
                     c("NOMEUSUARIO2", "Modificado", 110), c("AVISO", "Aviso", 45), c("RESPONSAVEL", "Resp.", 55),
                     c("NOMEUSUARIO3", "Responsável", 120)});
    ctl->setEditable(true);
    ui::GridEditor condicao;
    condicao.pickList = {QStringLiteral("Pendente"), QStringLiteral("Suspenso"), QStringLiteral("Atrasado"), QStringLiteral("Adiantado"),
                         QStringLiteral("Atual"), QStringLiteral("Cancelado"), QStringLiteral("Concluído")};
    ctl->setFieldEditor(QStringLiteral("STATUS"), condicao);
    ui::GridEditor aviso;
    aviso.pickList = {QStringLiteral("S"), QStringLiteral("N")};
    ctl->setFieldEditor(QStringLiteral("AVISO"), aviso);
    ctl->setFieldEditor(QStringLiteral("RESPONSAVEL"), consulta);
    for (const char* f : {"NOMEUSUARIO1", "NOMEUSUARIO2", "NOMEUSUARIO3"}) ctl->setFieldReadOnly(QLatin1String(f), true);
    ctl->onKeyDown = [this](QKeyEvent* e) {
        bool tomou = false;
        ui::runGuarded([&] { tomou = GridControleKeyDown(e->key()); });
        return tomou;
    };
    ctl->onLookup = [this](db::Field* f, int key, const QString&) {
        if (key != 0 || !f) return;
        if (f->fieldName().compare(QLatin1String("RESPONSAVEL"), Qt::CaseInsensitive) == 0) ui::runGuarded([this] { GridControleEditButtonClick(); });
    };
}

namespace {

// The procedure the user chooses in the lookup, for the attendance's insurer; empty when cancelled.
QString solAutProcedimento(TCad_CPS* j, int* servico)
{
    if (j->escolheProcedimentoSol) return j->escolheProcedimentoSol().trimmed();
    TConsultaProc* p = ConsultaProc();
    p->TeclaInicial.clear();
    if (p->ShowModalParts() != TConsultaProc::Escolheu) return {};
    *servico = p->CodigoServ();
    return p->CodigoAMB().trimmed();
}

}  // namespace

void TCad_CPS::GridSolAutEditButtonClick()
{
    db::DataSet* sol = DadosAtendimento()->CPSAutSol;
    if (!sol->active() || solAutColuna(m_ui->GridSolAut) != QLatin1String("CODIGOAMB")) return;
    // The lookup prices and filters by the attendance's insurer.
    posicionaConvenio();
    int servico = 0;
    const QString codigo = solAutProcedimento(this, &servico);
    if (codigo.isEmpty()) return;
    solAutEdita(sol, m_ui->GridSolAut);
    regra::poe(sol, "CODIGOAMB", codigo);
    if (servico > 0) regra::poe(sol, "CODIGOSERV", servico);
}

bool TCad_CPS::GridSolAutKeyDown(int key)
{
    if (key != Qt::Key_F1 && key != Qt::Key_Space) return false;
    db::DataSet* sol = DadosAtendimento()->CPSAutSol;
    const QString coluna = solAutColuna(m_ui->GridSolAut);
    if (!sol->active() || (coluna != QLatin1String("CODIGOAMB") && coluna != QLatin1String("CODIGOMM"))) return false;
    if (coluna == QLatin1String("CODIGOAMB")) {
        posicionaConvenio();
        int servico = 0;
        const QString codigo = solAutProcedimento(this, &servico);
        if (codigo.isEmpty()) return true;
        solAutEdita(sol, m_ui->GridSolAut);
        regra::poe(sol, "CODIGOAMB", codigo);
        if (servico > 0) regra::poe(sol, "CODIGOSERV", servico);
        sol->post();
        return true;
    }
    // The material or medicine asked for, on a row of its own when the row has no procedure.
    int mm = 0;
    if (escolheMatMedSol) {
        mm = escolheMatMedSol();
    } else {
        TConsultaMatMed2* m = ConsultaMatMed2(this);
        m->TeclaInicial.clear();
        if (m->ShowMatMed() == 1) mm = m->CodigoMM();
    }
    if (mm <= 0) return true;
    solAutEdita(sol, m_ui->GridSolAut);
    regra::poe(sol, "CODIGOMM", mm);
    if (regra::tx(sol, "CODIGOAMB").trimmed().isEmpty()) {
        regra::poe(sol, "CODIGOAMB", QStringLiteral("00000000"));
        regra::poe(sol, "CODIGOSERV", 1);
    }
    sol->post();
    // Read again for the material's name and description.
    const QVariant indice = sol->fieldByName(QStringLiteral("INDICE"))->value();
    sol->close();
    sol->open();
    sol->locate(QStringLiteral("INDICE"), {indice});
    return true;
}

namespace {

int solAutUsuario(TCad_CPS* j)
{
    if (j->escolheUsuarioSol) return j->escolheUsuarioSol();
    TConsulta* c = Consulta();
    return c->ShowUsuario() == TConsulta::Escolheu ? c->CodigoUser() : 0;
}

void solAutResponsavel(TCad_CPS* j, QWidget* grade)
{
    db::DataSet* ctl = DadosAtendimento()->CPSControle;
    if (!ctl->active()) return;
    const int usuario = solAutUsuario(j);
    if (usuario <= 0) return;
    solAutEdita(ctl, grade);
    regra::poe(ctl, "RESPONSAVEL", usuario);
    // The responsible user's name beside the code, before the row is read again.
    if (db::Field* nome = ctl->findField(QStringLiteral("NOMEUSUARIO3"))) {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM USUARIOS WHERE CODIGO = :C"));
        q.setParam(QStringLiteral("C"), usuario);
        q.open();
        nome->setValue(q.isEmpty() ? QVariant() : q.field(0)->value());
    }
}

}  // namespace

bool TCad_CPS::GridControleKeyDown(int key)
{
    if (key != Qt::Key_F1) return false;
    solAutResponsavel(this, m_ui->GridControle);
    return true;
}

void TCad_CPS::GridControleEditButtonClick()
{
    if (solAutColuna(m_ui->GridControle) != QLatin1String("RESPONSAVEL")) return;
    solAutResponsavel(this, m_ui->GridControle);
}
