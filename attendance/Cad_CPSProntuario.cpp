/*
 * Gathers the clinical record of the current attendance, as a run of separate previews or as one
 * composite document handed to EnviaProntuario. Liga adds the two menu entries and the record
 * panel; Pronturio1Click walks through the parts in order, and PronturioPravel1Click passes on the
 * composite. Builders return an empty document when they have nothing, and Mostra drops it, so the
 * steps need no checks between them. Composto keeps one composite per window and copies the
 * window's prontuariototal into it, so the ProntCpsTotal guard has to be made first.
 */
#include "attendance/Cad_CPSProntuario.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSProntuarioDocs.h"
#include "attendance/FichaClassificacao.h"
#include "attendance/PainelProntuario.h"
#include "attendance/ProntuarioPrescricoes.h"
#include "clinical_documents/EnvioProntuarioQZ.h"
#include "clinical_documents/RelatorioQZ.h"
#include "nursing/Ficha_AvaliacaoEnf.h"
#include "nursing/Ficha_SinaisVitaes.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConvenios.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/DialogoProprio.h"

namespace prontuariocps {

namespace {

// Runs a print-menu item of the window by its name, when it is there.
void prontCpsAciona(TCad_CPS* janela, const char* nome)
{
    // A missing menu or entry is passed over in silence, so the record goes on without that sheet.
    if (!janela->PopAtendimento) return;
    if (QAction* a = janela->PopAtendimento->findChild<QAction*>(QLatin1String(nome))) a->trigger();
}

// The distinct evolution kinds of the attendance, vital signs apart.
QStringList prontCpsTipos(int chave)
{
    db::Query q;
    NaPrincipal(q);
    // Only rows that are both kind '7' and 'SINAIS VITAIS' are left out; a '7' with other content
    // still counts. With rows of kinds 3, 1, 3 and a vital-signs 7, the list is 1, 3.
    q.setSql(QStringLiteral("SELECT TIPO FROM EVOLUCAOENF WHERE CODIGOCPS=:CODIGOCPS AND ((TIPO<>'7') OR "
                            "(CONTEUDO<>'SINAIS VITAIS')) GROUP BY TIPO ORDER BY TIPO"));
    q.setParam(QStringLiteral("CODIGOCPS"), chave);
    q.open();
    QStringList tipos;
    for (; !q.eof(); q.next()) tipos << q.field(0)->asString().trimmed();
    return tipos;
}

// Whole-record mode for the life of a command, off again on every way out.
struct ProntCpsTotal {
    // The destructor sets the flag to false rather than to its earlier value, so these guards must
    // not be nested: the inner one would end the mode for the outer.
    explicit ProntCpsTotal(TCad_CPS* j) : janela(j) { janela->prontuariototal = true; }
    ~ProntCpsTotal() { janela->prontuariototal = false; }
    TCad_CPS* janela;
};

}  // namespace

// Builds the risk classification sheet, or an empty document when the attendance has no
// classification answer. The first query finds that answer and its question group, the second
// finds who answered and when, and the installation's settings then pick the layout.
report::Document FichaRisco(int codigocps)
{
    db::Query q;
    NaPrincipal(q);
    // Questions are matched on their first ten letters in capitals: "Classificacao de risco" is
    // cut to CLASSIFICA and matches, "Cor" matches, but "Cor da pele" becomes COR DA PEL and does
    // not. The answer is the text of the chosen option when there is one, else the text typed in.
    q.setSql(QStringList{
        QStringLiteral("SELECT d.ID_PRONT_GRUPO_pai, a.ID_PRONT, a.PRONT_CPS, b.PRONT_PERG_DESCRICAO, b.PRONT_PERG_GRUPO, d.GRUPO_DESCRICAO, "),
        QStringLiteral("case when (a.ID_PRONT_RESP is not null) then c.PRONT_RESPOSTA else a.PRONT_RESPOSTA end as resposta "),
        QStringLiteral("FROM PRONTUARIO a "), QStringLiteral("INNER join PRONTUARIO_PERGUNTA b on (a.ID_PRONT_PERG=b.ID_PRONT_PERG) "),
        QStringLiteral("INNER join PRONTUARIO_GRUPO d on (b.PRONT_PERG_GRUPO=d.ID_PRONT_GRUPO) "),
        QStringLiteral("LEFT join PRONTUARIO_RESPOSTA c on (a.ID_PRONT_RESP=c.ID_PRONT_RESP) "),
        QStringLiteral("WHERE (a.PRONT_CPS=:CPS) and ((UPPER(SUBSTRING(B.PRONT_PERG_DESCRICAO FROM 1 FOR 10))='CLASSIFICA') OR "
                       "(UPPER(SUBSTRING(B.PRONT_PERG_DESCRICAO FROM 1 FOR 10))='COR'))"),
        QStringLiteral("ORDER BY a.ID_PRONT")});
    q.setParam(QStringLiteral("CPS"), codigocps);
    q.open();
    // Only the first matching row, the one with the lowest ID_PRONT, decides; if its answer is
    // blank there is no sheet, even when a later row has one.
    if (q.isEmpty() || regra::tx(&q, "RESPOSTA").trimmed().isEmpty()) return {};
    // A blank or non-numeric parameter converts to 0, which leads to the standard sheet at the end
    // unless an installation key says otherwise.
    const int modelo = LeParametro(QStringLiteral("ModeloImpClassRisco")).trimmed().toInt();
    const int grupo = regra::inteiro(&q, "PRONT_PERG_GRUPO");

    // Who answered the group and when.
    db::Query p;
    NaPrincipal(p);
    // The earliest answer in the group supplies the date and the name. The outer join on users
    // keeps the date when the user is no longer found.
    p.setSql(QStringLiteral("SELECT FIRST 1 p.DATA1, u.A_NOME FROM PRONTUARIO p "
                            "INNER JOIN PRONTUARIO_PERGUNTA pp ON (pp.ID_PRONT_PERG = p.ID_PRONT_PERG AND pp.PRONT_PERG_GRUPO = :GRUPO) "
                            "LEFT JOIN USUARIOS u ON (u.CODIGO = p.USER1) WHERE p.PRONT_CPS = :CPS ORDER BY p.ID_PRONT"));
    p.setParam(QStringLiteral("GRUPO"), grupo);
    p.setParam(QStringLiteral("CPS"), codigocps);
    p.open();
    const QDateTime data1 = p.isEmpty() ? QDateTime() : regra::data(&p, "DATA1");
    ficha::DadosFicha dados;
    dados.Cps = codigocps;
    dados.GrupoPai = regra::inteiro(&q, "ID_PRONT_GRUPO_PAI");
    dados.wEnfermeiro = (p.isEmpty() ? QString() : regra::tx(&p, "A_NOME")) + QStringLiteral(" / CR:") +
                        regra::tx(DadosUsuarios()->Vendedor, "MATRICULA");
    dados.wData = data1.isValid() ? data1.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    dados.wHora = data1.isValid() ? data1.toString(QStringLiteral("hh:mm")) : QString();
    // The order matters: this key wins over both the other key and the model parameter.
    if (ChaveInstalacao(QStringLiteral("FichaRiscoQTN"))) return ficha::FichaClassifRiscoQTN(dados);
    if (ChaveInstalacao(QStringLiteral("FichaRiscoVorna")) || modelo == 1) {
        // The two-sided sheet is a nicety: the record goes on without it.
        try {
            return ficha::FichaClassifRiscoFrenteVerso(dados);
        } catch (...) {
            return {};
        }
    }
    return ficha::FichaClassifRisco(dados);
}

// Covers whole days, from A_DATAFAT at 00:00 to DATASAIDA at 23:59: a discharge on the 5th at
// 14:20 still takes in the readings of that evening. An attendance without a discharge date leaves
// the end of the period blank. CPS1 must stand on a row.
report::Document SinaisVitais(TCad_CPS* janela)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    auto* f = ui::dialogoProprio<TFicha_SinaisVitaes>(janela);
    const QDateTime inicio = regra::data(cps, "A_DATAFAT");
    const QDateTime fim = regra::data(cps, "DATASAIDA");
    f->w_DataInicial = inicio.isValid() ? inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 00:00") : QString();
    f->w_DataFinal = fim.isValid() ? fim.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59") : QString();
    return f->Documento(regra::inteiro(cps, "CODIGOCPS"));
}

// Prints the attendance's earliest assessment by DATAHORA, front and back as one document, or
// returns an empty one when none was made.
report::Document AvaliacaoEnfermagem(TCad_CPS* janela, int codigocps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 INDICE FROM AVALIACAOENF WHERE CODIGOCPS = :CODIGOCPS ORDER BY DATAHORA"));
    q.setParam(QStringLiteral("CODIGOCPS"), codigocps);
    q.open();
    if (q.isEmpty()) return {};
    const int indice = q.field(0)->asInteger();
    // Made once and kept by the window, front then back; the title stays the sheets' own.
    auto* frente = janela->findChild<TFicha_AvaliacaoEnf*>(QStringLiteral("FichaAvaliacaoEnf"), Qt::FindDirectChildrenOnly);
    auto* verso = janela->findChild<TFicha_AvaliacaoEnf1*>(QStringLiteral("FichaAvaliacaoEnf1"), Qt::FindDirectChildrenOnly);
    if (!frente) {
        // The window is the parent and deletes the sheet with itself; the object name set next is
        // what lets the following call find this sheet instead of making another.
        frente = new TFicha_AvaliacaoEnf(janela);
        frente->setObjectName(QStringLiteral("FichaAvaliacaoEnf"));
    }
    if (!verso) {
        verso = new TFicha_AvaliacaoEnf1(janela);
        verso->setObjectName(QStringLiteral("FichaAvaliacaoEnf1"));
    }
    // The sheets outlive the call and still carry the index of the last assessment printed, so
    // both get the new one before either Documento runs.
    frente->Evol->setParam(QStringLiteral("INDICE"), indice);
    verso->Evol->setParam(QStringLiteral("INDICE"), indice);
    report::Document doc = frente->Documento();
    doc.append(verso->Documento());
    return doc;
}

// Accepts an empty document and does nothing with it, which is why callers pass builder results
// straight in. When the window has mostraImpressao set, it takes the place of the standard
// preview.
void Mostra(TCad_CPS* janela, const report::Document& doc)
{
    if (doc.pageCount() == 0) return;
    if (janela->mostraImpressao)
        janela->mostraImpressao(doc);
    else
        report::preview(doc, janela);
}

// Returns a reference to an object the window owns, valid as long as the window is. The callbacks
// are set once, when it is made; the plain fields are filled again on every call, so call this
// again after moving to another attendance.
TRelatorioQZ& Composto(TCad_CPS* janela)
{
    auto* c = janela->findChild<TRelatorioQZ*>(QStringLiteral("RelatorioQZ"), Qt::FindDirectChildrenOnly);
    if (!c) {
        c = new TRelatorioQZ(janela);
        c->setObjectName(QStringLiteral("RelatorioQZ"));
        // The callbacks read CODIGOCPS when they run, not when they are set, so they follow the
        // window to the current attendance. This one ignores the number it is given; the admission
        // and prescription callbacks pass it on.
        c->FichaRisco = [](int) { return FichaRisco(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS")); };
        c->SinaisVitais = [janela](int) { return SinaisVitais(janela); };
        c->FichaAdmissao = [janela](int antes) { return prontuariodocs::AdmissaoQZ(janela, antes); };
        c->Prescricoes = [](int antes) { return Prescricoes(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"), antes); };
    }
    // Takes the text the lists show at this moment; a window without one of them gives an empty
    // name.
    auto* ala = janela->controle<QComboBox>("w_Ala");
    auto* leito = janela->controle<QComboBox>("w_Leito");
    c->Ala = ala ? ala->currentText() : QString();
    c->Leito = leito ? leito->currentText() : QString();
    c->DayHospital = regra::tx(DadosAtendimento()->CPS1, "DAYHOSPITAL") == QLatin1String("S");
    // A copy, not a link: a later change of the window's flag reaches the composite only through
    // another call of Composto.
    c->prontuariototal = janela->prontuariototal;
    return *c;
}

// Shows the record piece by piece: attendance sheets, risk classification, prescriptions,
// evolutions, vital signs, nursing assessment. The row check at the top also covers the builders
// below, which read CPS1 on their own.
void Pronturio1Click(TCad_CPS* janela)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return;
    const int chave = regra::inteiro(cps, "CODIGOCPS");
    // Made before the menu items run and before Composto, so both find the whole-record mode on.
    ProntCpsTotal total(janela);
    // The attendance sheet: the items of the print menu that make it.
    if (janela->xFichaPostoSaude != QLatin1String("S")) {
        // One insurer has its own account sheet and the others get the SADT guide;
        // N3PronturioMdico1 follows in either case. When xFichaPostoSaude is "S" all three are
        // skipped and the record starts with the risk sheet.
        if (regra::tx(DadosConvenios()->Convenio, "A_NOME") != QLatin1String("PLANSERV"))
            prontCpsAciona(janela, "AGuiaProcedimentoSADTFrenteTISS1");
        else
            prontCpsAciona(janela, "N1ContaPadro1");
        prontCpsAciona(janela, "N3PronturioMdico1");
    }
    janela->showMaximized();
    Mostra(janela, FichaRisco(chave));
    // One preview per printed prescription.
    for (int nota : PrescricoesImpressas(chave)) Mostra(janela, FichaPrescricao(nota));
    // One preview per kind of evolution, in kind order.
    TRelatorioQZ& composto = Composto(janela);
    // The kinds come from the database and the same composite is used for each, so Composto is
    // called once before the loop.
    for (const QString& tipo : prontCpsTipos(chave)) Mostra(janela, composto.Evolucoes(0, tipo));
    Mostra(janela, SinaisVitais(janela));
    Mostra(janela, AvaliacaoEnfermagem(janela, chave));
}

void PronturioPravel1Click(TCad_CPS* janela)
{
    db::DataSet* cps = DadosAtendimento()->CPS1;
    if (!cps->active() || cps->isEmpty()) return;
    ProntCpsTotal total(janela);
    TRelatorioQZ& composto = Composto(janela);
    // The lambda holds a reference to the composite, which belongs to the window and not to this
    // function. The composite took its copy of the whole-record flag while `total` was alive.
    prontuarioqz::EnviaProntuario(regra::inteiro(cps, "CODIGOCPS"), [&composto] { return composto.Documento(); });
}

// Call it once, after the print menu is made. Without a menu both entries are left out, but the
// record panel is still inserted.
void Liga(TCad_CPS* janela)
{
    if (janela->PopAtendimento) {
        QAction* pront = janela->PopAtendimento->addAction(QStringLiteral("Prontuário"));
        // The entries carry object names so that code can find and trigger them by name, as
        // prontCpsAciona does with other entries.
        pront->setObjectName(QStringLiteral("Pronturio1"));
        QObject::connect(pront, &QAction::triggered, janela, ui::guarded([janela] { Pronturio1Click(janela); }));
        QAction* envio = janela->PopAtendimento->addAction(QStringLiteral("Prontuário Formato DE Zudavu"));
        envio->setObjectName(QStringLiteral("PronturioPravel1"));
        envio->setData(1);
        // Made hidden and never shown: the upload is there for the code that
        // triggers it, not offered in the menu.
        envio->setVisible(false);
        QObject::connect(envio, &QAction::triggered, janela, ui::guarded([janela] { PronturioPravel1Click(janela); }));
    }
    TPainelProntuario::Insere(janela);
}

}  // namespace prontuariocps
