/*
 * Builds two printed forms, a medical leave certificate and a declaration of attendance, and the
 * dialogs that collect their fields. A click on OK reads the widgets and the patient's name from
 * the current record, composes one sentence of text, lays it out on a common page and hands the
 * finished document to a callback or to the preview, after which the dialog closes. The text
 * functions in the atestado namespace need no dialog, while the openers there keep one dialog of
 * each kind per owner by looking it up by object name.
 */
#include "prints/Atestado.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <memory>
#include <stdexcept>

#include "core/Formatacao.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/ErrorHandler.h"

namespace {

using namespace report;

// Reads A_NOME from whatever record CPS1 stands on at the moment of the call. A closed or empty
// query, a missing field and a null value all give an empty string, so the page is still printed,
// without a name.
QString atestadoNomePaciente()
{
    db::Query* q = DadosAtendimento()->CPS1;
    db::Field* f = q && q->active() && !q->isEmpty() ? q->findField(QStringLiteral("A_NOME")) : nullptr;
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

relsql::Empresa atestadoEmpresa()
{
    // IniUsuario may be null, and the company code is then passed on empty. SGBD and its two
    // queries have no such check: they are dereferenced on the next line and must already exist.
    const QString empresa =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa")) : QString();
    return relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresa);
}

// The page both documents share: company header, title, the framed text that
// grows with its words, and three signature lines under it.
Document atestadoFolha(const QString& titulo, const QString& texto, const QStringList& assinaturas)
{
    auto r = std::make_unique<Report>();
    r->title = titulo;
    r->setPage(Paper::A4, Orientation::Portrait, {15, 12, 15, 15});
    const double L = r->page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 12);
    // The 120 added to the header height holds the rest of the page at its starting size: the text
    // frame begins 24 below the company header and is 30 high, the signature lines sit at 74 and
    // their captions end at 81. autoStretch lets the band grow beyond that.
    Band& cab = r->addBand(BandType::PageHeader, relsql::kAlturaCabecalhoEmpresa + 120);
    cab.autoStretch = true;
    relsql::cabecalhoEmpresa(cab, L, atestadoEmpresa(), QStringLiteral("e-mail..."));
    double y = relsql::kAlturaCabecalhoEmpresa + 8;
    cab.addLabel(0, y, L, 9, titulo, Font(QStringLiteral("Arial"), 18, true)).setAlign(Align::Center);
    y += 16;
    Item& memo = cab.addMemo(0, y, L, 30, texto);
    memo.font = f;
    memo.setFrame(Frame::box());
    y += 50;
    // Three equal columns with two gaps of 10 between them. With L at 180, w is about 53.3 and the
    // lines start at 0, 63.3 and 126.7. A fourth signature would start at L + 10, outside the
    // body.
    const double w = (L - 20) / 3;
    for (int i = 0; i < assinaturas.size(); ++i) {
        const double x = i * (w + 10);
        cab.addShape(x, y, w, 1, ShapeType::HorizontalLine, 0.3);
        cab.addLabel(x, y + 2, w, 5, assinaturas.at(i), Font(QStringLiteral("Arial"), 9)).setAlign(Align::Center);
    }
    // The Report is destroyed when this function returns; only the laid-out Document leaves it.
    return r->layout();
}

// The callback, when set, replaces the preview altogether. The preview is given the dialog's
// parent where there is one, because the dialog itself closes right after. An exception from
// either skips the close and leaves the dialog open.
void atestadoMostra(QDialog* dlg, const std::function<void(const Document&)>& mostra, const Document& doc)
{
    if (mostra)
        mostra(doc);
    else
        report::preview(doc, dlg->parentWidget() ? dlg->parentWidget() : dlg);
    dlg->close();
}

// Hands both buttons back through the reference parameters. Cancel is connected here, but OK is
// left for each constructor to connect to its own handler.
void atestadoBotoes(QDialog* dlg, QVBoxLayout* coluna, QPushButton*& ok, QPushButton*& cancela)
{
    ok = new QPushButton(QStringLiteral("OK"), dlg);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    cancela = new QPushButton(QStringLiteral("Cancelar"), dlg);
    cancela->setObjectName(QStringLiteral("CancelBtn"));
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(ok);
    linha->addWidget(cancela);
    coluna->addLayout(linha);
    QObject::connect(cancela, &QPushButton::clicked, dlg, &QDialog::close);
}

QLineEdit* atestadoCaixa(QWidget* dono, const char* nome)
{
    auto* e = new QLineEdit(dono);
    e->setObjectName(QLatin1String(nome));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

// The work card clause of both texts: what was left empty is left out, so
// that the page shows no gap where a number would be.
QString atestadoCarteira(const QString& carteira, const QString& serie)
{
    // Both values are trimmed first, so blanks count as empty. The clause starts with its own
    // space because it is joined straight after the name: "123" with no series gives " portador da
    // Carteira Profissional No 123", and two empty values give nothing at all.
    const QString numero = carteira.trimmed(), serieLida = serie.trimmed();
    if (numero.isEmpty() && serieLida.isEmpty()) return {};
    QString t = QStringLiteral(" portador da Carteira Profissional");
    if (!numero.isEmpty()) t += QStringLiteral(" No ") + numero;
    if (!serieLida.isEmpty()) t += QStringLiteral(" Série ") + serieLida;
    return t;
}

}  // namespace

namespace atestado {

QString TextoAtestado(const QString& nome, const QString& carteira, const QString& serie, const QString& dias)
{
    bool ok = false;
    // toInt fails on empty text, letters, fractions such as "2.5" and values beyond int, and each
    // of these throws before any text is built. The number is used for the words in brackets,
    // while the figure before them is printed as it was typed.
    const int n = dias.trimmed().toInt(&ok);
    if (!ok) throw std::invalid_argument(("'" + dias + "' não é um número válido.").toStdString());
    return QStringLiteral("Atesto que o segurado ") + nome + atestadoCarteira(carteira, serie) + QStringLiteral(",necessita de ") + dias +
           QStringLiteral(" (") +
           core::ValorExtenso(QString(), QString(), n).trimmed().toUpper() +
           QStringLiteral(") dias de afastamento do trabalho, a partir desta data, por motivo de doença.");
}

// Nothing is checked or trimmed here except the work card clause; day, month, hour and purpose go
// into the sentence as they arrive.
QString TextoComparecer(const QString& nome, const QString& carteira, const QString& serie, const QString& dia, const QString& mes,
                        const QString& hora, const QString& texto)
{
    return QStringLiteral("Declaro que o segurado ") + nome + atestadoCarteira(carteira, serie) +
           QStringLiteral(" permaneceu nesta unidade no dia ") + dia + QStringLiteral(" de ") + mes +
           QStringLiteral(" às ") + hora + QStringLiteral(" horas para o fim de: ") + texto;
}

// The owner must not be null, as its direct children are searched for an earlier dialog. Unless
// WA_DeleteOnClose is set on it, a closed dialog stays a child and comes back with the entries it
// had.
TAtestado* AbreAtestado(QWidget* dono)
{
    auto* d = dono->findChild<TAtestado*>(QStringLiteral("Atestado"), Qt::FindDirectChildrenOnly);
    if (!d) d = new TAtestado(dono);
    d->show();
    // For a dialog that is already visible show() changes nothing, so raise() is what brings it
    // above other windows.
    d->raise();
    return d;
}

// Works like AbreAtestado, with its own type and object name, so one dialog of each kind can be
// open under the same owner.
TComparecer* AbreComparecer(QWidget* dono)
{
    auto* d = dono->findChild<TComparecer*>(QStringLiteral("Comparecer"), Qt::FindDirectChildrenOnly);
    if (!d) d = new TComparecer(dono);
    d->show();
    d->raise();
    return d;
}

}  // namespace atestado

// ---------------------------------------------------------------- TAtestado

TAtestado::TAtestado(QWidget* parent) : QDialog(parent)
{
    // AbreAtestado finds the dialog by this name; if the two differ, each call creates another
    // one.
    setObjectName(QStringLiteral("Atestado"));
    setWindowTitle(QStringLiteral("Atestado Médico"));
    auto* coluna = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Carteira = atestadoCaixa(this, "Carteira");
    Serie = atestadoCaixa(this, "Serie");
    Dias = atestadoCaixa(this, "Dias");
    form->addRow(QStringLiteral("Carteira Profissional"), Carteira);
    form->addRow(QStringLiteral("Série"), Serie);
    form->addRow(QStringLiteral("Dias"), Dias);
    coluna->addLayout(form);
    atestadoBotoes(this, coluna, OKBtn, CancelBtn);
    // A day count that is not a number throws inside this click, and Qt does not support
    // exceptions leaving a slot, so the handler runs through guarded.
    connect(OKBtn, &QPushButton::clicked, this, ::ui::guarded([this] { OKBtnClick(); }));
    // Has to come after the rows and buttons are in place, since sizeHint measures them. Only the
    // width has a minimum: a hint of 300 by 180 becomes 360 by 180.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

// Fields and patient are read at the time of the call, so moving CPS1 to another record while the
// dialog is open changes the name printed. Throws when Dias is not a whole number.
report::Document TAtestado::FichaAtestado() const
{
    return atestadoFolha(QStringLiteral("Atestado Médico"),
                         atestado::TextoAtestado(atestadoNomePaciente(), Carteira->text(), Serie->text(), Dias->text()),
                         {QStringLiteral("Hospital ou ambulatório"), QStringLiteral("Localidade e data"), QStringLiteral("Ass. do Médico - CRM No")});
}

// The document is complete before atestadoMostra starts, so a bad day count shows nothing and the
// dialog stays open with its entries.
void TAtestado::OKBtnClick() { atestadoMostra(this, mostra, FichaAtestado()); }

// ---------------------------------------------------------------- TComparecer

TComparecer::TComparecer(QWidget* parent) : QDialog(parent)
{
    // Must match the name AbreComparecer searches for.
    setObjectName(QStringLiteral("Comparecer"));
    setWindowTitle(QStringLiteral("Declaração de Comparecimento"));
    auto* coluna = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Carteira = atestadoCaixa(this, "Carteira");
    Serie = atestadoCaixa(this, "Serie");
    Dia = atestadoCaixa(this, "Dia");
    Mes = new QComboBox(this);
    Mes->setObjectName(QStringLiteral("Mes"));
    // The first item added to an empty combo box becomes the current one, so the box starts at
    // Janeiro whatever the date. The chosen name is printed as it stands in this list.
    Mes->addItems({QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"), QStringLiteral("Abril"),
                   QStringLiteral("Maio"), QStringLiteral("Junho"), QStringLiteral("Julho"), QStringLiteral("Agosto"),
                   QStringLiteral("Setembro"), QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")});
    Hora = atestadoCaixa(this, "Hora");
    // Digit places around a fixed colon, with an underscore for each blank. Typing only 8 shows
    // "8_:__", and that is also what the declaration prints.
    Hora->setInputMask(QStringLiteral("90:00;_"));
    Hora->setMaxLength(5);
    Texto = new QPlainTextEdit(this);
    Texto->setObjectName(QStringLiteral("Texto"));
    form->addRow(QStringLiteral("Carteira Profissional"), Carteira);
    form->addRow(QStringLiteral("Série"), Serie);
    form->addRow(QStringLiteral("Dia"), Dia);
    form->addRow(QStringLiteral("Mês"), Mes);
    form->addRow(QStringLiteral("Hora"), Hora);
    form->addRow(QStringLiteral("Declaração"), Texto);
    coluna->addLayout(form);
    atestadoBotoes(this, coluna, OKBtn, CancelBtn);
    connect(OKBtn, &QPushButton::clicked, this, ::ui::guarded([this] { OKBtnClick(); }));
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
}

// No field is parsed as a number here, so an empty day or purpose still gives a document. Line
// breaks typed in Texto are passed on within the sentence.
report::Document TComparecer::FichaComparecer() const
{
    // The hour as its mask shows it, blanks and colon included.
    return atestadoFolha(QStringLiteral("Declaração de Comparecimento"),
                         atestado::TextoComparecer(atestadoNomePaciente(), Carteira->text(), Serie->text(), Dia->text(), Mes->currentText(),
                                                   Hora->displayText(), Texto->toPlainText()),
                         {QStringLiteral("Hospital, ambulatório ou PU"), QStringLiteral("Localidade e data"),
                          QStringLiteral("Assinatura e No do servidor")});
}

void TComparecer::OKBtnClick() { atestadoMostra(this, mostra, FichaComparecer()); }
