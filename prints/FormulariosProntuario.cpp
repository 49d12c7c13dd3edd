/*
 * Binds a second set of form names to functions that build their documents from the patient's
 * record and account. Except for ListaAtendimento2, which is chosen by professional and day, a
 * form first calls formPrAtual, which moves the shared data modules to the attendance "CODIGOCPS";
 * what follows reads from them. Values that the modules do not supply come from short local
 * queries on the billing connection or from fixed texts. Some forms append several documents into
 * one, by looping over the parts of an admission or over the record sheets. Because the modules
 * are shared, the attendance stays current after the print.
 */
#include "prints/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariantMap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <functional>
#include <utility>

#include "data/Arquivos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "prints/Atestado.h"
#include "prints/CapaProntuarioUnimed.h"
#include "prints/ContaAtendimento.h"
#include "prints/EtiquetaPacPulseira1.h"
#include "prints/FichaCapaInterna.h"
#include "prints/FichaInter.h"
#include "prints/FichaProntuario.h"
#include "prints/FichaRevisao.h"
#include "prints/GuiaAutoriza1.h"
#include "prints/ListaAtendimento2.h"
#include "prints/ReciboParticular.h"
#include "prints/Rel_SUS.h"

namespace {

// The attendance "CODIGOCPS" made the current one, with its patient, its
// account items and its insurer, as the attendance window leaves them.
void formPrAtual(const QVariantMap& k)
{
    // Has to come first: the patient and the insurer below are both read from the row that this
    // puts in CPS1.
    Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
    db::Query* cps = DadosAtendimento()->CPS1;
    Dados()->FixaPaciente(db::columnText(cps, "CODIGOPAC"));
    // Closed and opened again so that the account items are fetched for the new attendance instead
    // of keeping the rows of the earlier one.
    DadosConta()->CPS2->close();
    DadosConta()->CPS2->open();
    db::Query* c = DadosConvenios()->Convenio;
    // The insurer list does not depend on the attendance, so it is opened once and afterwards only
    // repositioned. An empty CONVENIO converts to 0, and the search is then made for 0.
    if (!c->active()) c->open();
    c->locate(QStringLiteral("CONVENIO"), {db::columnText(cps, "CONVENIO").toInt()});
}

// The ward and bed names of the attendance.
std::pair<QString, QString> formPrLeito(const QVariantMap& k)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    // Both joins are LEFT, so an attendance without a ward or a bed still gives its row, with NULL
    // for the missing name. An inner join would lose the ward of a patient who has no bed yet.
    q.setSql(QStringLiteral("SELECT AL.A_NOME AS ALA, LE.A_NOME AS LEITO FROM CPS1 C LEFT JOIN ALAS AL ON (AL.A_ALA = C.A_ALA) "
                            "LEFT JOIN LEITOS LE ON (LE.LEITO = C.A_LEITO) WHERE C.CODIGOCPS = :C"));
    q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
    q.open();
    // Ward first, bed second. Both are plain texts, so the compiler would not notice a swap; the
    // callers rely on the order, through std::tie(w_Ala, w_Leito) and through .second for the bed.
    return {db::columnText(&q, "ALA"), db::columnText(&q, "LEITO")};
}

}  // namespace

namespace prints {

void registerRecordForms(report::FormRegistry& registro)
{
    // The admission sheet, the admission's cover and the wristband of the inpatient attendance "CODIGOCPS".
    registro.add(QStringLiteral("Ficha_Inter"), [](const QVariantMap& k) {
        formPrAtual(k);
        TFicha_Inter f;
        std::tie(f.w_Ala, f.w_Leito) = formPrLeito(k);
        f.w_CodPrincipal = db::columnText(DadosAtendimento()->CPS1, "PRINCIPAL");
        f.QRLabel50 = QStringLiteral("PLANO NÃO REGULAMENTADO");
        return f.Documento();
    });
    registro.add(QStringLiteral("Ficha_CapaInterna"), [](const QVariantMap& k) {
        formPrAtual(k);
        TFicha_CapaInterna f;
        std::tie(f.w_Ala, f.w_Leito) = formPrLeito(k);
        return f.Documento();
    });
    registro.add(QStringLiteral("EtiquetaPacPulseira1"), [](const QVariantMap& k) {
        formPrAtual(k);
        TEtiquetaPacPulseira1 f;
        // The prefix belongs to the text handed to the wristband, so it is there even when the
        // bed's name is empty.
        f.w_Leito = QStringLiteral("LEITO: ") + formPrLeito(k).second;
        return f.Documento();
    });
    // The attendance's account with its amounts, and the blank account.
    registro.add(QStringLiteral("Ficha_CPSRX"), [](const QVariantMap& k) {
        formPrAtual(k);
        TFicha_CPSRX f;
        return f.Prepara();
    });
    registro.add(QStringLiteral("Ficha_CPS5"), [](const QVariantMap& k) {
        formPrAtual(k);
        TFicha_CPS5 f;
        return f.Prepara();
    });
    // The attendances of the professional "MEDICO" on the day "DATA".
    registro.add(QStringLiteral("ListaAtendimento2"), [](const QVariantMap& k) {
        // No attendance is made current here. A missing "MEDICO" becomes 0 and a missing "DATA" a
        // null date. Prepara() fills the member Documento, which is why it has to run before the
        // member is returned.
        TListaAtendimento2 l;
        l.Prepara(k.value(QStringLiteral("MEDICO")).toInt(), k.value(QStringLiteral("DATA")).toDate());
        return l.Documento;
    });
    // The return visit's sheet, referring to the attendance itself.
    registro.add(QStringLiteral("Ficha_Revisao"), [](const QVariantMap& k) {
        formPrAtual(k);
        db::Query* cps = DadosAtendimento()->CPS1;
        TFicha_Revisao f;
        // The sheet is dated on the day of printing at a fixed 08:00, so the same attendance
        // printed tomorrow gives another text.
        f.w_Texto1 = revisao::Texto1(db::columnText(cps, "CODIGOCPS"), QDate::currentDate(), QTime(8, 0));
        db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
        m.setSql(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = :M"));
        // The professional is the one named in the keys, which may differ from the one of the
        // attendance; the diagnosis in the next text still comes from the attendance.
        m.setParam(QStringLiteral("M"), k.value(QStringLiteral("MEDICO")));
        m.open();
        f.w_Texto2 = revisao::Texto2(db::columnText(cps, "A_CID"), db::columnText(&m, "A_NOME"));
        return f.Prepara();
    });
    // The private attendance's receipt in three copies under the company's
    // own heading (RelRecibo3 is under an alternative one), and the health
    // department's receipt.
    registro.add(QStringLiteral("RelRecibo3Empresa"), [](const QVariantMap& k) {
        formPrAtual(k);
        TRelRecibo r;
        r.vias = 3;
        r.referente = QStringLiteral("CONSULTA MEDICA, EXAMES LABORATORIAIS E PROCEDIMENTOS AMBULATORIAIS DO ATENDIMENTO DO PACIENTE");
        return r.Prepara();
    });
    registro.add(QStringLiteral("ReciboSecretariaSaude"), [](const QVariantMap& k) {
        formPrAtual(k);
        TReciboSecretariaSaude r;
        return r.Prepara();
    });
    // The cover and the authorisation guide of each part of the admission's account.
    const auto porParte = [](const QVariantMap& k, const std::function<report::Document()>& uma) {
        // Calls uma once per part while Inter2 stands on that part, and joins the results in row
        // order. The callback may read Inter2 but must not move it, or parts would be skipped or
        // repeated. An admission with no parts gives an empty document.
        formPrAtual(k);
        report::Document doc;
        db::DataSet* parte = DadosInternacao()->Inter2;
        parte->close();
        parte->open();
        for (parte->first(); !parte->eof(); parte->next()) doc.append(uma());
        return doc;
    };
    registro.add(QStringLiteral("CapaProntuarioUnimed"), [porParte](const QVariantMap& k) {
        // Capturing k by reference is sound only because porParte calls the function before it
        // returns and does not keep it.
        return porParte(k, [&k] {
            TCapaProntuarioUnimed f;
            f.Paciente->setParam(QStringLiteral("CPS"), k.value(QStringLiteral("CODIGOCPS")));
            // Read inside the callback because it changes with each part: it is the treatment of
            // the row where the loop stands. Both parameters are set before the query is opened.
            f.Paciente->setParam(QStringLiteral("TRATAMENTO"), DadosInternacao()->Inter2->fieldByName(QStringLiteral("TRATAMENTO"))->value());
            f.Paciente->open();
            return f.Prepara();
        });
    });
    registro.add(QStringLiteral("GuiaAutoriza1"), [porParte](const QVariantMap& k) {
        return porParte(k, [] {
            TGuiaAutoriza1 g;
            g.dt_inicio = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
            // The period runs from today to thirty days later, so a guide printed on 15/01/2026
            // ends on 14/02/2026.
            g.dt_fim = QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy"));
            return g.Prepara();
        });
    });
    // The public system's request of the attendance's exams, as the physician's record selects them.
    registro.add(QStringLiteral("Rel_SUS"), [](const QVariantMap& k) {
        formPrAtual(k);
        db::DataSet* pedidos = DadosConta()->CPS6;
        TRel_SUS f;
        // Only the text of the CPS6 query is borrowed. The data set is not opened here; the form
        // gets the statement and the attendance's code separately.
        f.sql = pedidos->sql();
        f.codigoCps = k.value(QStringLiteral("CODIGOCPS")).toDouble();
        return f.Prepara();
    });
    // The sick-leave certificate and the attendance declaration of the
    // current attendance, with what their dialogs take at full length.
    registro.add(QStringLiteral("Atestado"), [](const QVariantMap& k) {
        formPrAtual(k);
        // The fields filled below are Qt widgets, so this form needs a running QApplication and
        // has to be printed from the GUI thread.
        TAtestado a;
        a.Carteira->setText(QStringLiteral("123456789012345"));
        a.Serie->setText(QStringLiteral("12345"));
        a.Dias->setText(QStringLiteral("999"));
        report::Document doc = a.FichaAtestado();
        TComparecer c;
        c.Carteira->setText(QStringLiteral("123456789012345"));
        c.Serie->setText(QStringLiteral("12345"));
        c.Dia->setText(QStringLiteral("28"));
        // Picks the last entry of the month list whatever its length; with an empty list this
        // would be -1, which Qt takes as no selection.
        c.Mes->setCurrentIndex(c.Mes->count() - 1);
        c.Hora->setText(QStringLiteral("23:59"));
        // The sentence has 78 characters with its closing space, so six repeats give 468.
        c.Texto->setPlainText(QString(QStringLiteral("ACOMPANHANDO O PACIENTE EM CONSULTA MEDICA, EXAMES LABORATORIAIS E DE IMAGEM. ")).repeated(6));
        doc.append(c.FichaComparecer());
        return doc;
    });
    // The newest row of the attendance of every record sheet that has a table.
    registro.add(QStringLiteral("FichaProntuario"), [](const QVariantMap& k) {
        formPrAtual(k);
        report::Document doc;
        db::Query grupos(SGBD()->Fatura, SGBD()->TransFatura);
        grupos.setSql(QStringLiteral("SELECT ID_PRONT_GRUPO, DESCRICAO, TRIM(TABELA) FROM PRONTUARIO_GRUPO WHERE TABELA STARTING WITH 'TAB_' "
                                     "ORDER BY ID_PRONT_GRUPO"));
        for (grupos.open(); !grupos.eof(); grupos.next()) {
            // Read by position because TRIM(TABELA) has no alias in the statement; a column added
            // before it would shift this index.
            const QString tabela = grupos.field(2)->asString();
            // A new query for each sheet, since the table differs each time. A table name cannot
            // be a bound parameter, so it is put into the text, while the attendance's code is
            // bound.
            db::Query linha(SGBD()->Fatura, SGBD()->TransFatura);
            // The table's name comes from the sheets' registry, checked by the sheet itself.
            linha.setSql(QStringLiteral("SELECT FIRST 1 INDICE, DATAUSER1 FROM %1 WHERE CODIGOCPS = :C ORDER BY INDICE DESC").arg(tabela));
            linha.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
            linha.open();
            // A sheet never filled for this attendance adds no page; the loop goes on to the next
            // group.
            if (linha.isEmpty()) continue;
            TFichaProntuario f;
            f.w_Titulo = db::columnText(&grupos, "DESCRICAO");
            f.GrupoPai = grupos.field(0)->asInteger();
            // Drops the four characters of "TAB_", which the WHERE clause guarantees are there:
            // "TAB_DOR" becomes "DOR".
            f.NomeTabela = tabela.mid(4);
            f.iindice = linha.field(0)->asInteger();
            const QDateTime criada = linha.field(1)->asDateTime();
            // Date and time are split from the one DATAUSER1 value. The time uses the 24-hour
            // clock, as in 14:05, and a NULL value gives two empty texts.
            f.wData = criada.toString(QStringLiteral("dd/MM/yyyy"));
            f.wHora = criada.toString(QStringLiteral("hh:mm"));
            f.w_mae = f.w_social = true;
            f.alturaChildBand2 = 60;
            doc.append(f.Prepara());
        }
        return doc;
    });
}

}  // namespace prints
