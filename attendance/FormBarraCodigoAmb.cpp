/*
 * Reads ten-character procedure codes, looks each one up in the service table of the insurer and
 * collects the hits as lines of text. LeCodigo does the lookup and writes fixed-width lines;
 * linhas returns them and item cuts one back into its parts. The memo is the only store of the
 * collected items, so the widths written and the positions read must change together.
 */
#include "attendance/FormBarraCodigoAmb.h"

#include <QtGui/QFont>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "core/Formatacao.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosConvenios.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_FormBarraCodigoAmb.h"

TFormBarraCodigoAmb::TFormBarraCodigoAmb(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFormBarraCodigoAmb>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FormBarraCodigoAmb"));
    EditCodBarra = m_ui->EditCodBarra;
    MemoProc = m_ui->MemoProc;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    // Equal character widths keep the columns of the list and of its heading label aligned.
    QFont fixa(QStringLiteral("Courier New"));
    fixa.setStyleHint(QFont::Monospace);
    MemoProc->setFont(fixa);
    m_ui->Label2->setFont(fixa);
    // A scanner types the ten characters; a typed code is read on leaving the field.
    connect(EditCodBarra, &QLineEdit::textChanged, this, [this](const QString& t) {
        // A code that is found empties the field, so a later editingFinished sees no ten
        // characters and does not list it twice. One that is not found is looked up again on
        // leaving the field.
        if (t.size() == 10) ui::runGuarded([this] { LeCodigo(); });
    });
    connect(EditCodBarra, &QLineEdit::editingFinished, this, [this] { ui::runGuarded([this] { LeCodigo(); }); });
    // "Incluir Itens": the caller includes what was read, under the right to include.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            // An exception here skips done(1), and the dialog stays open with its list.
            ExigeDireito(this, "INCLUIR");
            done(1);
        });
    });
    // 2 differs from both Accepted (1) and Rejected (0), the result of Escape.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });
}

TFormBarraCodigoAmb::~TFormBarraCodigoAmb() = default;

int TFormBarraCodigoAmb::ShowModalParts()
{
    // Emptied before each run, so linhas holds only what was read in this one.
    MemoProc->clear();
    EditCodBarra->clear();
    EditCodBarra->setFocus();
    return exec();
}

void TFormBarraCodigoAmb::LeCodigo()
{
    const QString texto = EditCodBarra->text();
    if (texto.size() != 10) return;
    // The insurer's CBHPM table when it has one, else its fee table.
    db::Query* convenio = DadosConvenios()->Convenio;
    // 0 in TABCBHPM means the insurer has no such table. Both numbers come from the current row of
    // the shared insurers' query.
    const int cbhpm = regra::inteiro(convenio, "TABCBHPM");
    const int tabela = cbhpm != 0 ? cbhpm : regra::inteiro(convenio, "TABHON");
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql({QStringLiteral("select first 1 codigoserv, gruposus, a_codamb, a_nome from servicos"),
              QStringLiteral("where tabela = :tabela and gruposus = :gruposus and a_codamb = :codamb")});
    q.setParam(QStringLiteral("tabela"), tabela);
    // "3101012345" is looked up as group "31" and code "01012345".
    q.setParam(QStringLiteral("gruposus"), texto.left(2));
    q.setParam(QStringLiteral("codamb"), texto.mid(2, 8));
    q.open();
    if (q.isEmpty()) return;   // the text stays for correction
    m_codigoServ = q.fieldByName(QStringLiteral("CODIGOSERV"))->asInteger();
    const QString grupo = q.fieldByName(QStringLiteral("GRUPOSUS"))->asString().trimmed();
    const QString codigo = q.fieldByName(QStringLiteral("A_CODAMB"))->asString().trimmed();
    const QString procedimento = grupo.isEmpty() ? codigo : (codigo.isEmpty() ? QString() : grupo + codigo);
    const QString nome = q.fieldByName(QStringLiteral("A_NOME"))->asString().left(40);
    q.close();
    // Key in positions 0 to 9, procedure in 13 to 22, name from 26, with " - " between them; item
    // relies on these positions.
    MemoProc->appendPlainText(core::PreencheZerosInteiro(m_codigoServ, 10) + QStringLiteral(" - ") + core::CompletaEspacos(procedimento, 10) +
                              QStringLiteral(" - ") + core::CompletaEspacos(nome, 40));
    EditCodBarra->clear();
    EditCodBarra->setFocus();
}

QStringList TFormBarraCodigoAmb::linhas() const
{
    QStringList l = MemoProc->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty memo gives one empty string, which would otherwise count as an item.
    l.removeAll(QString());
    return l;
}

TFormBarraCodigoAmb::Item TFormBarraCodigoAmb::item(const QString& linha)
{
    // "0000001234 - 3101012345 - ..." gives key 1234, group "31" and code "01012345". A key that
    // is not a number becomes 0.
    Item i;
    i.codigoServ = linha.left(10).trimmed().toInt();
    i.grupo = linha.mid(13, 2).trimmed();
    i.codigo = linha.mid(15, 8).trimmed();
    return i;
}
