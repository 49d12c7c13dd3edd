/*
 * Outputs clinical documents of the attendance open in CPS1 and fills the window's record text and
 * image bank. The click handlers share one path: check that CPS1 has a row, find the document by
 * attendance or patient, name the PDF target, lay out the form and hand the result to saida. The
 * target has to be named before saida runs, and CaminhoPDF is emptied afterwards. Liga builds the
 * widgets and connects the panel's buttons and the tab changes to these functions. Queries here
 * run on the shared Fatura connection and its TransFatura transaction, so a commit made while
 * linking a document covers whatever else is pending there.
 */
#include "attendance/Cad_CPSProntuarioDocs.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <functional>
#include <stdexcept>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSCapaInter.h"
#include "attendance/Cad_CPSProntuarioInternacao.h"
#include "attendance/Cad_CPSProntuarioCirurgia.h"
#include "attendance/PainelProntuario.h"
#include "attendance/ProntuarioDocsEnfLaudo.h"
#include "attendance/ProntuarioTexto.h"
#include "clinical_documents/BancoImagens.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xRelDocumentosPaciente.h"
#include "nursing/RelHistoriaEnfer.h"
#include "clinical_documents/xRelPrescricaoRetratoVarias.h"
#include "data/DadosAtendimento.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/NomesControles.h"
#include "platform/ui/DialogoProprio.h"

namespace prontuariodocs {

namespace {

// Finds a control of the window by object name and type. Gives null when qobject_cast does not
// find a T, so callers test the result before using it.
template <class T>
T* prontuarioDocsControle(TCad_CPS* j, const char* nome)
{
    return qobject_cast<T*>(ui::controlePorNome(j, QLatin1String(nome), T::staticMetaObject));
}

// Fetched anew at each use instead of being kept, so the functions here work on the row CPS1
// stands on at that moment.
db::DataSet* prontuarioDocsCps() { return DadosAtendimento()->CPS1; }

// The key of the current attendance. It means something only while CPS1 is open on a row, which is
// why the click handlers test active() and isEmpty() before they call it.
int prontuarioDocsChave() { return receita::campoInteiro(prontuarioDocsCps(), "CODIGOCPS"); }

// A date of a document as the questions show it.
QString prontuarioDocsData(const QVariant& v)
{
    // A time of exactly midnight is taken as a date without a time: 5 March 2024 00:00 gives
    // "05/03/2024", while 14:30 on that day gives "05/03/2024 14:30:00". A null value turns into
    // an invalid QDateTime and gives an empty text.
    const QDateTime d = v.toDateTime();
    return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy")) : d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// The PDF path of a document of this button, or empty.
TPainelProntuario* prontuarioDocsPainel(TCad_CPS* j) { return j->findChild<TPainelProntuario*>(); }

// Names the file for the next output. Without a panel there is no target to set, and saida then
// takes its preview branch.
void prontuarioDocsDestino(TCad_CPS* j, const QString& arquivo)
{
    if (TPainelProntuario* painel = prontuarioDocsPainel(j)) painel->alvo(arquivo);
}

// The patient's latest document of a table: its INDICE, CODIGOCPS (0 when
// not linked) and DATA; INDICE 0 when there is none.
struct DocumentoPaciente {
    int indice = 0, codigocps = 0;
    QVariant data;
};

// Finds the newest document by patient, not by attendance, so one not yet linked, or linked to
// another attendance, can come back; callers compare codigocps before printing. INDICE settles
// equal dates: rows 7 and 9 of the same date give 9. The table and column names are joined into
// the SQL text because a parameter can stand only for a value, so they have to be fixed names from
// the code, never typed text.
DocumentoPaciente prontuarioDocsUltimo(const QString& tabela, const QString& colunaPaciente)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("select first 1 codigocps, indice, data from ") + tabela,
                         QStringLiteral("where ") + colunaPaciente + QStringLiteral(" = :CODIGOPAC order by data desc, indice desc")});
    q.setParam(QStringLiteral("CODIGOPAC"), prontuarioDocsCps()->fieldByName(QStringLiteral("CODIGOPAC"))->value());
    q.open();
    if (q.isEmpty()) return {};
    return {receita::campoInteiro(&q, "INDICE"), receita::campoInteiro(&q, "CODIGOCPS"), q.fieldByName(QStringLiteral("DATA"))->value()};
}

// Links the document to the current attendance, committed at once.
void prontuarioDocsVincula(const QString& tabela, DocumentoPaciente& d)
{
    // The update has no condition on the present codigocps and would overwrite an existing link.
    // Callers therefore come here only when the document's codigocps is 0.
    db::Query u(SGBD()->Fatura, SGBD()->TransFatura);
    u.setSql(QStringLiteral("update ") + tabela + QStringLiteral(" set codigocps = :codigocps where indice = :indice"));
    u.setParam(QStringLiteral("codigocps"), prontuarioDocsChave());
    u.setParam(QStringLiteral("indice"), d.indice);
    u.execSQL();
    // commitRetaining makes the link permanent but keeps the transaction context, so datasets open
    // on TransFatura, CPS1 among them if it uses it, need not be reopened.
    SGBD()->TransFatura->commitRetaining();
    // The copy in memory has to follow the table: callers compare d.codigocps with the attendance
    // key right after linking, and the old 0 would leave the document out.
    d.codigocps = prontuarioDocsChave();
}

}  // namespace

// The single exit for documents of this window. The panel decides how to output when there is one;
// otherwise the document goes to receita::mostra.
void saida(TCad_CPS* j, const report::Document& doc)
{
    if (TPainelProntuario* painel = prontuarioDocsPainel(j)) painel->saida(doc);
    else receita::mostra(doc, false);
}

// Prints the nursing consultation, front and back. An unlinked latest document is linked first,
// since the test that follows lets through only a document that carries this attendance's key.
void BitBtn17Click(TCad_CPS* j)
{
    if (!prontuarioDocsCps()->active() || prontuarioDocsCps()->isEmpty()) return;
    DocumentoPaciente d = prontuarioDocsUltimo(QStringLiteral("his_enfermagem"), QStringLiteral("codpac"));
    if (d.indice != 0 && d.codigocps == 0) {
        ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Gostaria de Adicionar a consulta de enfermagem do dia: ") +
                                                       prontuarioDocsData(d.data) + QStringLiteral("\rao Prontuário do Paciente?"),
                        ui::Buttons::Ok);
        prontuarioDocsVincula(QStringLiteral("his_enfermagem"), d);
    }
    // Another attendance's consultation, or none: nothing of this attendance to print.
    if (d.indice == 0 || d.codigocps != prontuarioDocsChave()) return;
    auto* frente = ui::dialogoProprio<TRelHistoriaEnfer>(j);
    auto* verso = ui::dialogoProprio<TRelHistoriaEnferVerso>(j);
    frente->Abre(d.indice);
    verso->Abre(d.indice);
    prontuarioDocsDestino(j, QStringLiteral("consulta enfermagem.pdf"));
    // Front and back are two forms, joined here in reading order so that they leave as one
    // document and one PDF.
    report::Document doc = frente->QuickRep().layout();
    doc.append(verso->QuickRep().layout());
    saida(j, doc);
    // Emptied once the output is done, so the path does not outlive this document.
    j->CaminhoPDF.clear();
}

// Prints the pre-anaesthetic evaluation and consultation, either one or both. They live in
// separate tables and are found, offered for linking and tested independently, so declining one
// does not hold back the other.
void BitBtn160Click(TCad_CPS* j)
{
    if (!prontuarioDocsCps()->active() || prontuarioDocsCps()->isEmpty()) return;
    DocumentoPaciente avaliacao = prontuarioDocsUltimo(QStringLiteral("avalia_anest"), QStringLiteral("codigopac"));
    DocumentoPaciente consulta = prontuarioDocsUltimo(QStringLiteral("consulta_anes"), QStringLiteral("codigopac"));
    if (avaliacao.indice != 0 && avaliacao.codigocps == 0 &&
        ui::confirm(QStringLiteral("Gostaria de Adicionar a Avaliação Pré-Anestésica do dia: ") + prontuarioDocsData(avaliacao.data) +
                    QStringLiteral("\rao Prontuário do Paciente?")))
        prontuarioDocsVincula(QStringLiteral("avalia_anest"), avaliacao);
    if (consulta.indice != 0 && consulta.codigocps == 0 &&
        ui::confirm(QStringLiteral("Gostaria de Adicionar a Consulta Pré-Anestésica do dia: ") + prontuarioDocsData(consulta.data) +
                    QStringLiteral("\rao Prontuário do Paciente?")))
        prontuarioDocsVincula(QStringLiteral("consulta_anes"), consulta);
    const int cps = prontuarioDocsChave();
    // Covers documents linked earlier as well as those linked just now. For attendance 500, a
    // document confirmed above now holds 500 and is printed; a declined one still holds 0 and is
    // left out, as is one linked to attendance 480.
    const bool temConsulta = consulta.indice != 0 && consulta.codigocps == cps;
    const bool temAvaliacao = avaliacao.indice != 0 && avaliacao.codigocps == cps;
    if (!temConsulta && !temAvaliacao) return;
    prontuarioDocsDestino(j, QStringLiteral("avaliação pré-anestésica.pdf"));
    // The evaluation first; both in one document (and one file).
    report::Document doc;
    if (temAvaliacao) {
        auto* f = ui::dialogoProprio<TRel_AvaliacaoPreAnestesica>(j);
        f->Abre(avaliacao.indice);
        doc = f->QuickRep().layout();
    }
    // Appended only when the evaluation is already in doc. Alone, the consultation takes the place
    // of the default-constructed document instead of being added to it.
    if (temConsulta) {
        auto* f = ui::dialogoProprio<TRel_PreAnestesica>(j);
        f->Abre(consulta.indice);
        report::Document c = f->QuickRep().layout();
        if (temAvaliacao)
            doc.append(std::move(c));
        else
            doc = std::move(c);
    }
    saida(j, doc);
    j->CaminhoPDF.clear();
}

// Prints the attendance's prescriptions as one document. The query serves to learn whether there
// are any and whose signature to use; the form itself receives the attendance key and not a note's
// number.
void BitBtnPrescClick(TCad_CPS* j)
{
    if (!prontuarioDocsCps()->active() || prontuarioDocsCps()->isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOTAMED, A_MEDICOS FROM NOTAMED WHERE CODIGOCPS = :CODIGOCPS ORDER BY A_NOTAMED"));
    q.setParam(QStringLiteral("CODIGOCPS"), prontuarioDocsChave());
    q.open();
    if (q.isEmpty()) return;
    prontuarioDocsDestino(j, QStringLiteral("prescricao.pdf"));
    auto* form = ui::dialogoProprio<TRelPrescricaoRetratoVarias>(j);
    // Read from the first row, the lowest A_NOTAMED. With notes 10 and 11 by physicians 3 and 7,
    // the picture asked for is that of physician 3. A null picture turns the signature off on the
    // next line.
    form->Assinatura = receita::assinatura(receita::campoInteiro(&q, "A_MEDICOS"));
    form->AssinaturaHabilitada = !form->Assinatura.isNull();
    const report::Document doc = form->Documento(prontuarioDocsChave());
    saida(j, doc);
    j->CaminhoPDF.clear();
}

// Fills the image bank for the current attendance. Images are filed under keys built from record
// numbers, so the record has to be in Browse or Edit state; one still being inserted is refused
// with a message.
void AbreImagensAtendimento(TCad_CPS* j)
{
    db::DataSet* c = prontuarioDocsCps();
    auto* banco = j->findChild<TBancoImagens*>(QStringLiteral("BancoImagensAtendimento"));
    if (!c->active() || (c->state() != db::State::Browse && c->state() != db::State::Edit)) {
        ui::error(QStringLiteral("Primeiro Grave o Registro para poder Trabalhar com Imagens"));
        // Going back to the first page emits currentChanged at once, so the tab handler runs again
        // before the throw below. It acts only on the two pages it knows by name.
        if (auto* pc = prontuarioDocsControle<QTabWidget>(j, "PageControl1")) pc->setCurrentIndex(0);
        // Leaves by exception after the message has been shown; the tab handler calls this
        // function inside ui::runGuarded for that reason.
        throw db::Abort();
    }
    // Without an image database the page stays empty, without a message at each visit.
    if (!banco || !SGBD()->Imagens || SGBD()->Imagens->databaseName().trimmed().isEmpty()) return;
    // Three keys are opened together: attendance 500 of patient 42 with SOLICITAINTER 9 asks for
    // "cps500", "paciente42" and "sola9".
    banco->AbreImagens(QStringList{QStringLiteral("cps") + receita::campo(c, "CODIGOCPS"),
                                   QStringLiteral("paciente") + receita::campo(c, "CODIGOPAC"),
                                   QStringLiteral("sola") + receita::campo(c, "SOLICITAINTER")});
}

// Rebuilds the record text from the database: four queries fill a Registro, and
// prontuariotexto::linhas turns it into lines. Each query sits in a block of its own, so it is
// destroyed before the next one opens. A part without rows keeps its default value in the
// Registro.
void LoadProntuario(TCad_CPS* j)
{
    auto* texto = prontuarioDocsControle<QPlainTextEdit>(j, "w_ObsTotal");
    db::DataSet* c = prontuarioDocsCps();
    if (!texto || !c->active() || prontuarioDocsChave() == 0) return;
    const int cps = prontuarioDocsChave();
    // These columns may hold rich text, so they are reduced to plain text before they enter a
    // plain text box. Names, codes and dates are taken as they are.
    const auto plano = [](db::Query* q, const char* nome) { return text::plainTextOf(receita::campo(q, nome)); };
    prontuariotexto::Registro r;
    {
        db::Query a(SGBD()->Fatura, SGBD()->TransFatura);
        a.setSql(QStringList{
            QStringLiteral("select CPS1.DIAGNOSTICO, CPS1.OBSERVACAO, CPS1.EXAME, CPS1.CODIGOCPS, CPS1.ATENDIMENTO,CPS1.TRATAMENTO, "
                           "CPS1.ANTECEDENTE, CPS1.RESULTADO, CPS1.CODIGOPAC, CPS1.A_DATAFAT, CPS1.A_CID, MEDICOS.A_NOME MEDICO"),
            QStringLiteral("FROM CPS1 CPS1"), QStringLiteral("INNER JOIN MEDICOS ON (MEDICOS.A_MEDICOS = CPS1.MEDRESP)"),
            QStringLiteral("WHERE CPS1.CODIGOCPS = :CODIGOCPS")});
        a.setParam(QStringLiteral("CODIGOCPS"), cps);
        a.open();
        if (!a.isEmpty()) {
            // Filled by position with ten texts. A swap would still compile and put a text under
            // the wrong heading, so the order here has to follow the field order of the struct in
            // ProntuarioTexto.h.
            r.atendimento = {prontuarioDocsData(a.fieldByName(QStringLiteral("A_DATAFAT"))->value()),
                             a.fieldByName(QStringLiteral("A_CID"))->asString(), a.fieldByName(QStringLiteral("CODIGOCPS"))->asString(),
                             a.fieldByName(QStringLiteral("MEDICO"))->asString(), plano(&a, "ATENDIMENTO"), plano(&a, "EXAME"),
                             plano(&a, "ANTECEDENTE"), plano(&a, "RESULTADO"), plano(&a, "DIAGNOSTICO"), plano(&a, "TRATAMENTO")};
        }
    }
    {
        db::Query o(SGBD()->Fatura, SGBD()->TransFatura);
        o.setSql(QStringList{QStringLiteral("SELECT * FROM CPSOFTALMO"), QStringLiteral("WHERE CODIGOCPS = :CODIGOCPS")});
        o.setParam(QStringLiteral("CODIGOCPS"), cps);
        o.open();
        if (!o.isEmpty()) {
            QMap<QString, QString> m;
            // The whole row is copied as name and text pairs, so a column added to CPSOFTALMO
            // arrives here without a change to the query. The keys are the column names as the
            // database reports them.
            for (int i = 0; i < o.fieldCount(); ++i) m.insert(o.field(i)->fieldName(), o.field(i)->asString());
            r.oftalmo = m;
        }
    }
    {
        db::Query e(SGBD()->Fatura, SGBD()->TransFatura);
        e.setSql(QStringLiteral("SELECT PROCEDIMENTO FROM CPS6 WHERE CODIGOCPS6 = :CODIGOCPS ORDER BY SEQUENCIA"));
        e.setParam(QStringLiteral("CODIGOCPS"), cps);
        for (e.open(); !e.eof(); e.next()) r.exames << e.field(0)->asString();
    }
    {
        db::Query n(SGBD()->Fatura, SGBD()->TransFatura);
        // The LEFT JOINs keep an operating-room note that has no matching surgeon or treatment;
        // its name columns are then null. Rows come latest first, and the loop keeps that order.
        n.setSql(QStringList{
            QStringLiteral("SELECT NotaSala1.DATA, NotaSala1.RESUMOMEDICO, NotaSala1.RESUMOANEST, NotaSala1.NUMERO, NotaSala1.TRATAMENTO, "
                           "NotaSala1.TIPOANEST, NotaSala1.CODIGOINT, NotaSala1.CIRURGIAO, Tratamento.NOME, CPS1.CODIGOPAC, "
                           "Medicos.A_NOME AS NOMEMEDICO"),
            QStringLiteral("FROM NOTASALA1"), QStringLiteral("INNER JOIN CPS1 cps1 ON ( CPS1.CODIGOCPS = NotaSala1.CODIGOINT )"),
            QStringLiteral("LEFT JOIN MEDICOS Medicos ON ( Medicos.A_MEDICOS = NotaSala1.CIRURGIAO )"),
            QStringLiteral("LEFT JOIN TRATAMENTO Tratamento ON ( Tratamento.TRATAMENTO = NotaSala1.TRATAMENTO )"),
            QStringLiteral("WHERE CPS1.CODIGOCPS = :CODIGOCPS"), QStringLiteral("ORDER BY NotaSala1.DATA"), QStringLiteral("DESC")});
        n.setParam(QStringLiteral("CODIGOCPS"), cps);
        for (n.open(); !n.eof(); n.next())
            r.notas.push_back({receita::campoData(&n, "DATA").date(), n.fieldByName(QStringLiteral("CODIGOINT"))->asString(),
                               n.fieldByName(QStringLiteral("NOME"))->asString(), n.fieldByName(QStringLiteral("NOMEMEDICO"))->asString(),
                               plano(&n, "RESUMOMEDICO"), plano(&n, "RESUMOANEST")});
    }
    // Replaces the whole text, so loading again at a later visit does not pile up copies.
    texto->setPlainText(prontuariotexto::linhas(r).join(QLatin1Char('\n')));
}

// Wires the window up. The documents panel and the pages have to exist already: each part is
// looked up by name or type and passed over when absent. The text box and the image bank are
// created only if not found, but the tab connection at the end is added at every call, so one call
// per window is expected.
void Liga(TCad_CPS* j)
{
    // The record text above the page's grid and documents panel.
    auto* pagina = prontuarioDocsControle<QWidget>(j, "tsProntuario");
    // Inserting at a chosen position needs a box layout; with another kind of layout the cast
    // gives null and the text box is not created.
    auto* vl = pagina ? qobject_cast<QBoxLayout*>(pagina->layout()) : nullptr;
    if (vl && !prontuarioDocsControle<QPlainTextEdit>(j, "w_ObsTotal")) {
        auto* caixa = new QFrame(pagina);
        auto* v = new QVBoxLayout(caixa);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new QLabel(QStringLiteral("Descrição do Atendimento Realizado"), caixa));
        auto* texto = new QPlainTextEdit(caixa);
        // This name is how LoadProntuario finds the box, and how the test above knows that it
        // already exists.
        texto->setObjectName(QStringLiteral("w_ObsTotal"));
        texto->setReadOnly(true);
        texto->setLineWrapMode(QPlainTextEdit::NoWrap);
        QFont f(QStringLiteral("Courier"));
        f.setStyleHint(QFont::Monospace);
        texto->setFont(f);
        texto->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #FFFFF0; }"));
        v->addWidget(texto);
        // Position 0 puts the text above what the page already holds, and stretch 1 gives it a
        // share of the spare height.
        vl->insertWidget(0, caixa, 1);
    }
    if (TPainelProntuario* painel = prontuarioDocsPainel(j)) {
        // Each button name is tied to its handler. The lambdas keep the bare window pointer, which
        // holds because the panel was found among the window's own children.
        painel->ligaDocumento(QStringLiteral("BitBtn2"), [j] { BitBtn2Click(j); });
        painel->ligaDocumento(QStringLiteral("BitBtnPresc"), [j] { BitBtnPrescClick(j); });
        painel->ligaDocumento(QStringLiteral("BitBtn17"), [j] { BitBtn17Click(j); });
        painel->ligaDocumento(QStringLiteral("BitBtn160"), [j] { BitBtn160Click(j); });
        painel->ligaDocumento(QStringLiteral("BitBtn18"), [j] { capainter::BitBtn18Click(j); });
        painel->ligaDocumento(QStringLiteral("BitBtn25"), [j] { prontuariointernacao::BitBtn25Click(j); });
        painel->ligaDocumento(QStringLiteral("BitBtn20"), [j] { prontuariointernacao::BitBtn20Click(j); });
        painel->ligaDocumento(QStringLiteral("BitBtn22"), [j] { prontuariocirurgia::BitBtn22Click(j); });
        painel->ligaDocumento(QStringLiteral("BitBtn23"), [j] { prontuariocirurgia::BitBtn23Click(j); });
        painel->ligaDocumento(QStringLiteral("BitBtn24"), [j] { prontuariocirurgia::BitBtn24Click(j); });
        painel->ligaDocumento(QStringLiteral("BitBtnCtrl"), [j] { prontuarioenflaudo::BitBtnCtrlClick(j); });
        painel->ligaDocumento(QStringLiteral("BitBtn26"), [j] { prontuarioenflaudo::BitBtn26Click(j); });
        painel->ligaDocumento(QStringLiteral("BitBtn21"), [j] { prontuarioenflaudo::BitBtn21Click(j); });
    }

    // The attendance's image bank on its page.
    // The page's own layout, inside the scroll area the window puts its pages in.
    auto* imagens = prontuarioDocsControle<QWidget>(j, "Imagens");
    QWidget* conteudo = imagens ? imagens->findChild<QWidget*>(QStringLiteral("ImagensConteudo")) : nullptr;
    // Takes the layout of the inner content widget when the page has one, else that of the page
    // itself. The bank is parented to the widget that owns this layout, so it scrolls with the
    // page and is destroyed with it.
    QLayout* layImagens = conteudo ? conteudo->layout() : imagens ? imagens->layout() : nullptr;
    if (layImagens && layImagens->parentWidget() && !j->findChild<TBancoImagens*>(QStringLiteral("BancoImagensAtendimento"))) {
        auto* banco = new TBancoImagens(layImagens->parentWidget());
        banco->setObjectName(QStringLiteral("BancoImagensAtendimento"));
        ui::marcaEscopoProprio(banco);
        layImagens->addWidget(banco);
        if (auto* rotulo = prontuarioDocsControle<QLabel>(j, "LabelImagens")) rotulo->hide();
        // The grid's menu is the document kinds here.
        QObject::disconnect(banco->DBGrid4, &QWidget::customContextMenuRequested, nullptr, nullptr);
        // Has to come after the disconnect, which drops every receiver of this signal and would
        // take this connection too. The click position is relative to the grid, while popup needs
        // screen coordinates.
        QObject::connect(banco->DBGrid4, &QWidget::customContextMenuRequested, banco,
                         [banco](const QPoint& p) { banco->PopupMenu1->popup(banco->DBGrid4->mapToGlobal(p)); });
    }

    auto* paginas = prontuarioDocsControle<QTabWidget>(j, "PageControl1");
    if (!paginas) return;
    // Loads a page's content when the page is opened, not when the window is, so every visit reads
    // fresh data. With j as context object the connection ends with the window.
    QObject::connect(paginas, &QTabWidget::currentChanged, j, [j, paginas](int) {
        QWidget* atual = paginas->currentWidget();
        if (!atual) return;
        // Pages are told apart by object name, so moving tabs does not break this. The calls are
        // guarded because an exception, such as the db::Abort of AbreImagensAtendimento, must not
        // travel through Qt's signal delivery.
        if (atual->objectName() == QLatin1String("Imagens"))
            ui::runGuarded([j] { AbreImagensAtendimento(j); });
        else if (atual->objectName() == QLatin1String("TabProntuario"))
            ui::runGuarded([j] { LoadProntuario(j); });
    });
}

}  // namespace prontuariodocs
