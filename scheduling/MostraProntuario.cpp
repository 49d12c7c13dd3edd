/*
 * Builds a patient's past attendances as one block of plain text and shows it in a read-only
 * dialog. The caller sets Marcacao before showing the dialog; showEvent then runs FormActivate,
 * which turns the code into a number and hands it to textoAtendimentos. That static method needs
 * no dialog: it reads the attendances through the main connection and runs a second query per
 * attendance for its exams. Labels and indents are counted in characters, so the layout depends on
 * the fixed-width font set in the constructor.
 */
#include "scheduling/MostraProntuario.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/ErrorHandler.h"

namespace {

// An exam's name: its first character as stored, the rest in lower case.
QString mostraProntuarioExame(const QString& procedimento)
{
    // "HEMOGRAMA COMPLETO" becomes "Hemograma completo". The first character is not raised, so a
    // name stored in lower case stays so; a blank name gives an empty text.
    const QString t = procedimento.trimmed();
    if (t.isEmpty()) return t;
    return (t.left(1) + t.mid(1).toLower()).trimmed();
}

// A null column gives an empty text, so its label is still printed with nothing after it. Other
// values pass through text::plainTextOf first, so that formatting marks stay out of the plain text
// box.
QString mostraProntuarioTexto(const QVariant& v) { return v.isNull() ? QString() : text::plainTextOf(v.toString()).trimmed(); }

}  // namespace

// The widgets have the dialog as parent and the inner layout joins the outer one, so Qt frees them
// all with the dialog and the destructor has nothing to do.
TMostraProntuario::TMostraProntuario(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MostraProntuario"));
    setWindowTitle(QStringLiteral("Descrição do Atendimento Realizado"));
    resize(760, 560);
    auto* raiz = new QVBoxLayout(this);
    w_ObsTotal = new QPlainTextEdit(this);
    w_ObsTotal->setObjectName(QStringLiteral("w_ObsTotal"));
    w_ObsTotal->setReadOnly(true);
    QFont fixa(QStringLiteral("Liberation Mono"));
    // The hint makes Qt pick another fixed-width font where the named family is not installed;
    // with a proportional one the columns would not line up.
    fixa.setStyleHint(QFont::Monospace);
    w_ObsTotal->setFont(fixa);
    raiz->addWidget(w_ObsTotal, 1);
    auto* baixo = new QHBoxLayout();
    baixo->addStretch(1);
    BotaoFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BotaoFechar->setObjectName(QStringLiteral("BotaoFechar"));
    baixo->addWidget(BotaoFechar);
    raiz->addLayout(baixo);
    connect(BotaoFechar, &QPushButton::clicked, this, &QDialog::accept);
}

TMostraProntuario::~TMostraProntuario() = default;

// The query runs inside ui::runGuarded because it is called from a Qt event handler, which an
// exception must not leave.
void TMostraProntuario::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::runGuarded([this] { FormActivate(); });
}

// Text that is no number becomes 0 through toLongLong, so the query then looks for patient code 0
// instead of stopping.
void TMostraProntuario::FormActivate()
{
    w_ObsTotal->clear();
    w_ObsTotal->setPlainText(textoAtendimentos(Marcacao.trimmed().toLongLong()));
}

QString TMostraProntuario::textoAtendimentos(qlonglong codigoPac)
{
    db::Query at(SGBD()->Fatura, SGBD()->TransFatura);
    // The inner join leaves out an attendance whose MEDRESP has no row in MEDICOS. Descending
    // CODIGOCPS puts the highest attendance number first.
    at.setSql(QStringList{QStringLiteral("select CPS1.DIAGNOSTICO, CPS1.OBSERVACAO, CPS1.EXAME, CPS1.CODIGOCPS, CPS1.ATENDIMENTO,CPS1.TRATAMENTO, "
                                         "CPS1.ANTECEDENTE, CPS1.RESULTADO, CPS1.CODIGOPAC, CPS1.A_DATAFAT, CPS1.A_CID, MEDICOS.A_NOME MEDICO"),
                          QStringLiteral("FROM CPS1 CPS1"), QStringLiteral("INNER JOIN MEDICOS ON (MEDICOS.A_MEDICOS = CPS1.MEDRESP)"),
                          QStringLiteral("WHERE CPS1.CODIGOPAC = :CODIGOPAC"), QStringLiteral("ORDER BY CPS1.CODIGOCPS DESC")});
    at.setParam(QStringLiteral("CODIGOPAC"), codigoPac);
    at.open();
    db::Query exames(SGBD()->Fatura, SGBD()->TransFatura);
    // The SQL is set once and run again for each attendance with a new CODIGOCPS.
    exames.setSql(QStringList{QStringLiteral("SELECT CPS6.SEQUENCIA, CPS6.PROCEDIMENTO FROM CPS6 Cps6"), QStringLiteral("WHERE CODIGOCPS6 = :CODIGOCPS"),
                              QStringLiteral("ORDER BY CPS6.SEQUENCIA"), QStringLiteral("ASC")});
    // Nineteen blanks are the width of the labels with their colon ("Exame Compl.......:"), so
    // continued lines start under the first value. A label of another length needs this number
    // changed too.
    const QString recuo(19, QLatin1Char(' '));
    QStringList linhas;
    // The lambda holds the query by reference and so reads whichever attendance the loop stands
    // on.
    const auto tx = [&at](const char* c) { return mostraProntuarioTexto(at.fieldByName(QLatin1String(c))->value()); };
    for (; !at.eof(); at.next()) {
        const QDateTime fat = at.fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime();
        linhas << QStringLiteral("Data:") + (fat.isValid() ? fat.toString(QStringLiteral("dd/MM/yyyy")) : QString()) + QStringLiteral(" CID: ") +
                      at.fieldByName(QStringLiteral("A_CID"))->asString().trimmed() + QStringLiteral(" Atendimento nº ") +
                      QString::number(static_cast<qlonglong>(at.fieldByName(QStringLiteral("CODIGOCPS"))->asFloat()));
        linhas << QString(45, QLatin1Char('-'));
        linhas << QStringLiteral("Médico............:") + at.fieldByName(QStringLiteral("MEDICO"))->asString().trimmed();
        linhas << QStringLiteral("Queixas...........:") + tx("ATENDIMENTO");
        linhas << QStringLiteral("Exame Físico......:") + tx("EXAME");
        linhas << QStringLiteral("Antecedente.......:") + tx("ANTECEDENTE");
        // The result of the previous attendance is closed before the parameter changes; the query
        // is then opened again for this one.
        exames.close();
        exames.setParam(QStringLiteral("CODIGOCPS"), at.fieldByName(QStringLiteral("CODIGOCPS"))->value());
        exames.open();
        QString exame = QStringLiteral("Exame Compl.......:");
        // The first exam shares the label's line and the others go below it, indented. With "TSH"
        // and "GLICOSE" the label is followed by "Tsh", and "Glicose" stands alone under it.
        // Without exams the label is left empty.
        if (!exames.eof()) {
            exame += mostraProntuarioExame(exames.fieldByName(QStringLiteral("PROCEDIMENTO"))->asString());
            exames.next();
        }
        linhas << exame;
        for (; !exames.eof(); exames.next())
            linhas << recuo + mostraProntuarioExame(exames.fieldByName(QStringLiteral("PROCEDIMENTO"))->asString());
        // The result has no label of its own and closes the exam block. Its line is added even
        // when empty, and just the first line of a longer result gets the indent.
        linhas << recuo + tx("RESULTADO");
        linhas << QStringLiteral("Diagnóstico.......:") + tx("DIAGNOSTICO");
        linhas << QStringLiteral("Tratamento........:") + tx("TRATAMENTO");
    }
    return linhas.join(QLatin1Char('\n'));
}
