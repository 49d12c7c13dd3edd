// The account line grids of an attendance: editors, painting and title sort,
// shared by the attendance window and the surgical bulletin.
#include "attendance/LinhasConta.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

#include "attendance/Cad_CPSInterno.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaMatMed2.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/ConsultaProc.h"
#include "lookups/Pesquisa.h"
#include "platform/db/Query.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"

namespace {

// Reads the given row, not the dataset's current record, so painting needs no cursor movement. The
// trim lets padded values match the one-letter codes tested below.
QString linhasContaTexto(ui::DBGrid* g, int linha, const char* campo) { return g->valueAt(linha, QLatin1String(campo)).toString().trimmed(); }

// The insurer list on the shared attendance's insurer: lookups and code rules price by it.
void linhasContaPosicionaConvenio()
{
    // The list is opened before the blank test, so callers can read its fields even when the
    // attendance has no insurer; the position is then left as it was. When it already stands on
    // the right insurer, the search is skipped.
    db::Query* c = DadosConvenios()->Convenio;
    const QString conv = regra::tx(DadosAtendimento()->CPS1, "CONVENIO").trimmed();
    if (!c->active()) c->open();
    if (conv.isEmpty()) return;
    if (!c->isEmpty() && regra::tx(c, "CONVENIO").trimmed() == conv) return;
    c->locate(QStringLiteral("CONVENIO"), {conv.toInt()});
}

}  // namespace

namespace linhasconta {

// `gp` shows the procedure lines (CPS2) and `gm` the material and medicine lines (CPS3). The
// handlers keep the grid pointers and the Dados() pointer, so these must outlive the painting;
// colours are read from Dados() at each paint.
void LigaGrades(ui::DBGrid* gp, ui::DBGrid* gm)
{
    TDados* d = Dados();
    for (ui::DBGrid* g : {gp, gm}) g->setEditable(true);
    // These are columns that Busca answers with a lookup; a column added here needs a branch there
    // or in BuscaLinha.
    for (const char* campo : {"CODIGOAMB", "A_MEDICOS", "GLOSATIPO", "GLOSATIPO2"}) gp->setFieldEditor(QLatin1String(campo), {true, {}, false});
    // Each choice starts with its code. The painting below compares COBRAR with a bare N, so the
    // field has to hold the code and not the whole entry.
    gp->setFieldEditor(QStringLiteral("COBRAR"), {false, {QStringLiteral("S - Sim"), QStringLiteral("N - Não")}, true});
    gp->setFieldEditor(QStringLiteral("VIA"), {false,
                                               {QStringLiteral("0-Unica(100%)"), QStringLiteral("1-Via diferente (70%)"),
                                                QStringLiteral("2-Mesma via (50%)")},
                                               true});
    gp->setFieldEditor(QStringLiteral("TECNICA"), {false,
                                                   {QStringLiteral("C - Convencional"), QStringLiteral("V - Videolaparoscopica"),
                                                    QStringLiteral("R - Robótica")},
                                                   true});
    gp->setFieldEditor(QStringLiteral("SUSTIPOATO"), {false,
                                                      {QStringLiteral("02 - PRIMEIRA CONSULTA"), QStringLiteral("03 - CONSULTA SUBSEQUENTE"),
                                                       QStringLiteral("04 - URGENCIA REF. OUTRO UNIDADE"),
                                                       QStringLiteral("09 - PRI CONSULTA ANUAL REF. OUTRA"),
                                                       QStringLiteral("10 - ORTODONTIA - TRATAMENTO PROTET")},
                                                      true});
    for (const char* campo : {"CODIGOMM", "A_MEDICOS", "GLOSATIPO", "GLOSATIPO2"}) gm->setFieldEditor(QLatin1String(campo), {true, {}, false});
    gm->setFieldEditor(QStringLiteral("COBRAR"), {false, {QStringLiteral("S - Sim"), QStringLiteral("N - Não")}, true});
    // Names here come from joined tables, as the sort orders in Ordena show, so they follow the
    // line's codes and are not typed. A_NOME is the professional's name in `gp` but the item's
    // name in `gm`.
    for (const char* campo : {"NOMEPROCEDIMENTO", "A_NOME", "GLOSA", "A_FILME"}) gp->setFieldReadOnly(QLatin1String(campo), true);
    for (const char* campo : {"A_NOME", "NOMEMEDICO", "APRESENTA", "TOTAL"}) gm->setFieldReadOnly(QLatin1String(campo), true);

    // The principal procedure's row is drawn bold and italic.
    gp->setRowsEmphasized(true);
    gp->onDrawColumnCell = [gp, d](QPainter* p, const QStyleOptionViewItem& opt, int linha, db::Field* f) {
        const bool realce = opt.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        p->fillRect(opt.rect, realce ? d->CorSelecao : (linha % 2 ? d->CorDBGrid : QColor(Qt::white)));
        QColor cor = realce ? opt.palette.color(QPalette::HighlightedText) : QColor(Qt::black);
        const QString corLinha = linhasContaTexto(gp, linha, "COR");
        // The first match wins: a line not charged is red even when highlighted or when DHE is S.
        // The line's own COR comes last, and an empty or 0 value leaves the default colour.
        if (linhasContaTexto(gp, linha, "COBRAR") == QLatin1String("N"))
            cor = Qt::red;
        else if (linhasContaTexto(gp, linha, "DHE") == QLatin1String("S"))
            cor = realce ? QColor(Qt::white) : QColor(Qt::blue);
        else if (!corLinha.isEmpty() && corLinha != QLatin1String("0"))
            cor = ui::colorFromString(corLinha);
        QFont fonte = opt.font;
        // A principal line is bold and italic whatever its A_SITUACAO; a line in situation P is
        // italic only.
        if (linhasContaTexto(gp, linha, "PRINCIPAL") == QLatin1String("S")) {
            fonte.setBold(true);
            fonte.setItalic(true);
        } else if (linhasContaTexto(gp, linha, "A_SITUACAO") == QLatin1String("P")) {
            fonte.setItalic(true);
        }
        p->setFont(fonte);
        p->setPen(cor);
        const QString texto = f ? f->dataSet()->displayTextAt(linha, f->index()) : QString();
        p->drawText(opt.rect.adjusted(3, 0, -3, 0), int(opt.displayAlignment), texto);
        return true;
    };
    gm->onDrawColumnCell = [gm, d](QPainter* p, const QStyleOptionViewItem& opt, int linha, db::Field* f) {
        const bool realce = opt.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        const bool mensagem = linhasContaTexto(gm, linha, "STATUS") == QLatin1String("M");
        const QColor vermelhoClaro = ui::colorFromNumber(0xBFBFFF);
        QColor fundo = realce ? d->CorSelecao : (linha % 2 ? d->CorDBGrid : QColor(Qt::white));
        // A message line keeps its light red when selected too; only a cell that has the focus
        // without being selected shows the selection colour.
        if (mensagem && (!realce || (opt.state & QStyle::State_Selected))) fundo = vermelhoClaro;
        p->fillRect(opt.rect, fundo);
        QColor cor = realce ? opt.palette.color(QPalette::HighlightedText) : QColor(Qt::black);
        if (linhasContaTexto(gm, linha, "COBRAR") == QLatin1String("N")) cor = Qt::red;
        p->setPen(cor);
        const QString texto = f ? f->dataSet()->displayTextAt(linha, f->index()) : QString();
        p->drawText(opt.rect.adjusted(3, 0, -3, 0), int(opt.displayAlignment), texto);
        return true;
    };

    for (ui::DBGrid* g : {gp, gm}) {
        const bool matMed = g == gm;
        g->horizontalHeader()->setSectionsClickable(true);
        // The dataset and field are looked up at click time, so the grid may get its data source
        // after this call. With no data source or no field under the title, the click does
        // nothing. Passing `g` as context ends the connection with the grid.
        QObject::connect(g->horizontalHeader(), &QHeaderView::sectionClicked, g, [g, matMed](int coluna) {
            ui::runGuarded([g, matMed, coluna] {
                db::DataSet* linhas = qobject_cast<db::DataSet*>(g->dataSource() ? g->dataSource()->dataSet() : nullptr);
                db::Field* f = g->dataModel()->columnField(coluna);
                if (linhas && f) Ordena(linhas, matMed, f->fieldName());
            });
        });
    }
}

// Rebuilds the order clause and reopens the query. It acts only in Browse, because closing the
// dataset would drop a line still being typed.
void Ordena(db::DataSet* linhas, bool matMed, const QString& campo)
{
    if (!linhas->active() || linhas->state() != db::State::Browse) return;
    // The order comes from the program's own list of columns, never from typing.
    const QString nome = campo.toUpper();
    QString ordem;
    if (!matMed) {
        // Columns that come from a join must be sorted by their own table and real name:
        // NOMEPROCEDIMENTO is Servicos.A_NOME, while A_NOME here is Medicos.A_NOME. A new joined
        // column needs its own case, or it is taken as a CPS2 field.
        if (nome == QLatin1String("NOMEPROCEDIMENTO"))
            ordem = QStringLiteral("ORDER BY Servicos.A_NOME");
        else if (nome == QLatin1String("A_NOME"))
            ordem = QStringLiteral("ORDER BY Medicos.A_NOME");
        else if (nome == QLatin1String("DATA"))
            ordem = QStringLiteral("ORDER BY CPS2.DATA, CPS2.HORA");
        else if (nome == QLatin1String("AUTORIZACAO"))
            ordem = QStringLiteral("ORDER BY Servicos.AUTORIZACAO");
        else
            ordem = QStringLiteral("ORDER BY CPS2.") + nome;
    } else {
        if (nome == QLatin1String("A_NOME") || nome == QLatin1String("APRESENTA") || nome == QLatin1String("COBRARSIM") ||
            nome == QLatin1String("TUSS") || nome == QLatin1String("SIMPRO") || nome == QLatin1String("TISSBRAS"))
            ordem = QStringLiteral("ORDER BY Matmed.") + nome;
        else if (nome == QLatin1String("NOMEMEDICO"))
            ordem = QStringLiteral("ORDER BY Medicos.A_NOME");
        else if (nome == QLatin1String("STATUS"))
            return;
        else
            ordem = QStringLiteral("ORDER BY CPS3.") + nome;
    }
    const int linhaOrdem = matMed ? 5 : 7;
    const QString direcao = linhas->sql().value(linhaOrdem + 1).trimmed() == QLatin1String("ASC") ? QStringLiteral("DESC")
                                                                                                 : QStringLiteral("ASC");
    linhas->close();
    linhas->setSqlLine(linhaOrdem, ordem);
    linhas->setSqlLine(linhaOrdem + 1, direcao);
    linhas->open();
}

// True means the column belongs here, even if the user left the lookup or nothing was written;
// false passes it on to Busca. `tecla` is 0 for the ellipsis, and `primeira` is used only when the
// key is a letter from A to Z.
bool BuscaLinha(bool matMed, const QString& campo, int tecla, const QString& primeira)
{
    TDados* d = Dados();
    db::DataSet* linhas = matMed ? DadosConta()->CPS3 : DadosConta()->CPS2;
    const QString letra = (tecla >= Qt::Key_A && tecla <= Qt::Key_Z) ? primeira : QString();
    const auto editaLinha = [linhas] { cadcps::editaLinhaConta(linhas); };
    // The generic lookup of a kind; its result written when chosen.
    const auto generica = [&](const char* tipo, const char* resultado, const char* coluna, bool comLetra) {
        // The line enters editing only after a confirmed, usable value, so a lookup that is left,
        // or that returns blank or 0, changes nothing.
        TConsulta* c = Consulta();
        if (!c) return;
        c->TeclaInicial = comLetra ? letra : QString();
        if (c->mostra(QLatin1String(tipo)) != TConsulta::Escolheu) return;
        const QVariant v = c->propriedade(QLatin1String(resultado));
        if (v.toString().trimmed().isEmpty() || v.toString().trimmed() == QLatin1String("0")) return;
        editaLinha();
        regra::poe(linhas, coluna, v);
    };
    if (campo == QLatin1String("UNIDADENEGOCIO")) {
        generica("UnidadeNegocio", "UnidadeNegocio", "UNIDADENEGOCIO", true);
    } else if (matMed) {
        // From here on the branches concern CPS2 only. False lets Busca handle the professional,
        // refusal reasons and item code of a material line.
        return false;
    } else if (campo == QLatin1String("ESPECIALIDADE")) {
        // The specialities of the line's professional (all of them without one).
        generica("Especialidades do Profissional", "Especialidade", "ESPECIALIDADE", true);
    } else if (campo == QLatin1String("TRATAMENTO")) {
        generica("Tratamento", "Tratamento", "TRATAMENTO", false);
    } else if (campo == QLatin1String("MNM")) {
        TConsulta* c = Consulta();
        if (!c) return true;
        // The mnemonic lookup needs the line's procedure, so it is set before generica opens the
        // window; this relies on both Consulta() calls giving the same object.
        c->CodigoAMB = regra::txAberto(linhas, "CODIGOAMB").trimmed();
        generica("Mneumonico", "mnm", "MNM", false);
    } else if (campo == QLatin1String("GRAUPARTICIPACAO")) {
        linhasContaPosicionaConvenio();
        // FROMCONVENIO is read from the insurer list's current record, hence the positioning
        // first. Only the value 10 opens a lookup; the others show the legend and leave the line
        // alone.
        if (regra::inteiro(DadosConvenios()->Convenio, "FROMCONVENIO") != 10) {
            ui::information(QStringLiteral("Legenda\r\r0 - Não Aplicavel\r1 - Primeiro Cirurgião\r2 - Primeiro Auxiliar\r3 - Segundo "
                                           "Auxiliar\r4 - Terceiro Auxiliar\r5 - Quarto Auxiliar\r6 - Anestesista"));
            return true;
        }
        TConsulta* c = Consulta();
        if (!c) return true;
        c->TeclaInicial = letra;
        if (c->mostra(QStringLiteral("GrauParticipacao")) != TConsulta::Escolheu) return true;
        const QString grau = c->texto(QStringLiteral("GrauParticipacao")).trimmed();
        if (grau.isEmpty()) return true;
        editaLinha();
        // Stored with two digits: 1 becomes 01.
        regra::poe(linhas, "GRAUPARTICIPACAO", grau.rightJustified(2, QLatin1Char('0')));
    } else if (campo == QLatin1String("CID")) {
        TConsultaCID* c = ConsultaCID();
        if (!c) return true;
        // Unlike the generic lookups, editing starts before the window opens, so leaving it keeps
        // the line in editing with CID unchanged.
        editaLinha();
        c->usuario = QString::number(regrascadastro::usuarioLogado(*d));
        c->TeclaInicial.clear();
        if (c->ShowCid10() != TConsultaCID::Escolheu) return true;
        const QString cid = c->CID10().trimmed();
        if (!cid.isEmpty()) regra::poe(linhas, "CID", cid);
    } else if (campo == QLatin1String("CREMEBSOL")) {
        // The partner: by the ellipsis only, the chosen professional's council number.
        if (tecla != 0) return true;
        TConsultaMedicos* m = ConsultaMedicos();
        if (!m || m->Show() != 1) return true;
        // Blank or non-numeric text converts to 0 and stops here. The line enters editing only
        // once the professional's record is found.
        const int medico = m->A_MEDICOS().trimmed().toInt();
        if (medico == 0) return true;
        db::Query prof(SGBD()->Fatura, SGBD()->TransFatura);
        prof.setSql(QStringLiteral("SELECT A_CREMEB FROM MEDICOS WHERE A_MEDICOS = :MEDICO"));
        prof.setParam(QStringLiteral("MEDICO"), medico);
        prof.open();
        if (prof.isEmpty()) return true;
        const QString crm = prof.field(0)->asString().trimmed();
        editaLinha();
        regra::poe(linhas, "CREMEBSOL", crm);
    } else if (campo == QLatin1String("SERVICO") || campo == QLatin1String("CLASSIFICACAO")) {
        // The public-system service or classification of the line's group and code, by the ellipsis only.
        if (tecla != 0) return true;
        TPesquisa* p = Pesquisa();
        if (!p) return true;
        editaLinha();
        // The first argument picks the list, 1 for services and 2 for classifications; the second
        // joins group and code without a separator. The chosen number is stored with three digits,
        // 7 becoming 007.
        p->Load(campo == QLatin1String("SERVICO") ? 1 : 2,
                regra::tx(linhas, "GRUPOSUS").trimmed() + regra::tx(linhas, "CODIGOAMB").trimmed());
        if (p->exec() != 1 || p->Codigo() == 0) return true;
        regra::poe(linhas, campo.toLatin1().constData(), QString::number(p->Codigo()).rightJustified(3, QLatin1Char('0')));
    } else if (campo == QLatin1String("SOLICITANTE")) {
        // The outside requester: his name and council state.
        TConsulta* c = Consulta();
        if (!c) return true;
        c->TeclaInicial = letra;
        if (c->mostra(QStringLiteral("MEDICOSOL")) != TConsulta::Escolheu) return true;
        const QString nome = c->texto(QStringLiteral("NomeMedicoSol")).trimmed();
        const QString uf = c->texto(QStringLiteral("UfMedicoSol")).trimmed();
        if (nome.isEmpty()) return true;
        editaLinha();
        // Name and state share one field, parted by a slash that is written even when the state is
        // blank.
        regra::poe(linhas, "SOLICITANTE", nome + QLatin1Char('/') + uf);
    } else {
        return false;
    }
    return true;
}

// Entry point for a lookup asked by key or ellipsis on a column. BuscaLinha is tried first, and
// what it declines is handled here; a column neither knows does nothing. `dono` serves only the
// material lookup, and `grupoVisivel` decides whether a chosen procedure also writes its group.
void Busca(bool matMed, const QString& campo, int tecla, const QString& primeira, QWidget* dono, bool grupoVisivel)
{
    db::DataSet* linhas = matMed ? DadosConta()->CPS3 : DadosConta()->CPS2;
    if (!linhas->active()) return;
    // A line is put into editing (a new one on an empty account) just before it is written.
    const auto editaLinha = [linhas] { cadcps::editaLinhaConta(linhas); };
    const QString letra = (tecla >= Qt::Key_A && tecla <= Qt::Key_Z) ? primeira : QString();
    if (BuscaLinha(matMed, campo, tecla, primeira)) return;
    if (!matMed && (campo == QLatin1String("CODIGOAMB") || campo == QLatin1String("GRUPOSUS"))) {
        linhasContaPosicionaConvenio();
        TConsultaProc* p = ConsultaProc();
        if (!p) return;
        p->TeclaInicial = letra;
        if (p->ShowModalParts() != TConsultaProc::Escolheu || p->CodigoAMB().trimmed().isEmpty()) return;
        editaLinha();
        // By the group's ellipsis the code goes first.
        const bool codigoPrimeiro = campo == QLatin1String("GRUPOSUS") && tecla == 0;
        // From the GRUPOSUS ellipsis the order is code, service, group. Otherwise it is service,
        // group, code, so the code is written when the line already has the other two.
        if (codigoPrimeiro) regra::poe(linhas, "CODIGOAMB", p->CodigoAMB().trimmed());
        regra::poe(linhas, "CODIGOSERV", p->CodigoServ());
        if (grupoVisivel)
            regra::poe(linhas, "GRUPOSUS", p->Query1GRUPOSUS());
        if (!codigoPrimeiro) regra::poe(linhas, "CODIGOAMB", p->CodigoAMB().trimmed());
    } else if (campo == QLatin1String("A_MEDICOS")) {
        TConsultaMedicos* m = ConsultaMedicos();
        if (!m || m->Show() != 1 || m->A_MEDICOS().trimmed().isEmpty()) return;
        editaLinha();
        regra::poe(linhas, "A_MEDICOS", m->A_MEDICOS().trimmed().toInt());
    } else if (campo == QLatin1String("GLOSATIPO") || campo == QLatin1String("GLOSATIPO2")) {
        // Only a confirmed choice writes the reason: a cancelled lookup leaves the line as it was.
        TConsulta* c = Consulta();
        if (!c) return;
        c->TeclaInicial = letra;
        if (c->mostra(QStringLiteral("Glosas")) != TConsulta::Escolheu) return;
        const QVariant motivo = c->propriedade(QStringLiteral("CodigoGlosa"));
        // Only a blank reason is refused; unlike in generica, a 0 is written. `campo` names the
        // target, so one branch serves both reason columns.
        if (motivo.toString().trimmed().isEmpty()) return;
        editaLinha();
        regra::poe(linhas, campo.toLatin1().constData(), motivo.toInt());
    } else if (campo == QLatin1String("CODIGOMM")) {
        // By key only while the line is being typed; the ellipsis always.
        if (tecla != 0 && linhas->state() == db::State::Browse) return;
        TConsultaMatMed2* c = ConsultaMatMed2(dono);
        c->TeclaInicial = letra;
        if (c->ShowMatMed() != 1 || c->CodigoMM() == 0) return;
        // Copied before the line changes, so the write depends on nothing but this value.
        const int escolhido = c->CodigoMM();
        editaLinha();
        regra::poe(linhas, "CODIGOMM", escolhido);
    }
}

}  // namespace linhasconta
