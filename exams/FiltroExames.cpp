/*
 * Dialog that collects the limits of the exam list (dates, insurers, procedure codes, wards) and
 * shows or prints the result. The constructor fills the lists and sets the widest range, the
 * handlers keep related fields in step, and both output buttons lead through selecao() to
 * TListaExames::Documento. An insurer limit has a list and a code box; the box is the one read for
 * the selection, so whatever changes the list must also write the box. Handlers that can fail run
 * through the ui guard helpers.
 */
#include "exams/FiltroExames.h"

#include <QtCore/QDate>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTime>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "clinical_documents/ReceitaComum.h"
#include "core/Datas.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_FiltroExames.h"

namespace {

// Code and name of a table's rows, by code, into a list.
void filtroExamesLista(QComboBox* lista, const QString& sql)
{
    const QSignalBlocker quieto(lista);
    lista->clear();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    // The SQL must give the code first and the name second. The entry reads name, " - ", code, and
    // carries the code as its data, which is what the rest of the dialog reads.
    for (q.open(); !q.eof(); q.next())
        lista->addItem(q.field(1)->asString().trimmed() + QStringLiteral(" - ") + q.field(0)->asString().trimmed(), q.field(0)->asInteger());
}

}  // namespace

TFiltroExames::TFiltroExames(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFiltroExames>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("FiltroExames"));
    m_ui->w_Data1->setDate(QDate::currentDate());
    m_ui->w_Data2->setDate(QDate::currentDate());
    // Runs before the signals are connected and the event filter is installed, so filling the
    // lists sets off no handler.
    leListas();
    m_ui->w_CodAmb1->setText(QStringLiteral("00000000"));
    m_ui->w_CodAmb2->setText(QStringLiteral("99999999"));
    // Covers the children that exist at this point, at any depth; a widget created later would get
    // neither F1 nor Enter handling.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // `activated` comes from the user's choice alone, so setting the index in code doesn't trigger
    // this.
    connect(m_ui->w_Intervalo, &QComboBox::activated, this, [this](int i) { ui::runGuarded([this, i] { w_IntervaloChange(i); }); });
    connect(m_ui->cb10Digitos, &QCheckBox::clicked, this, ui::guarded([this] { cb10DigitosClick(); }));
    const QRadioButton* grupos[] = {m_ui->GrupoLab, m_ui->GrupoRadio, m_ui->GrupoUltra, m_ui->GrupoTomo};
    // The position in the array is the group number handed to listaexames::faixaDoGrupo(), so the
    // order of the buttons matters.
    for (int i = 0; i < 4; ++i) connect(grupos[i], &QRadioButton::clicked, this, ui::guarded([this, i] { GrupoClick(i); }));
    for (int qual : {1, 2}) {
        QComboBox* lista = qual == 1 ? m_ui->w_Convenio1 : m_ui->w_Convenio2;
        QLineEdit* codigo = qual == 1 ? m_ui->edConvenio1 : m_ui->edConvenio2;
        // List to code box; edConvenioExit() covers the other direction.
        connect(lista, &QComboBox::activated, this, [lista, codigo](int i) { codigo->setText(lista->itemData(i).toString()); });
    }
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(false); }));
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(true); }));
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

TFiltroExames::~TFiltroExames() = default;

// Sorting by code makes the first and last entries the lowest and highest codes, so the initial
// range spans all insurers and wards. With an empty table the last index is -1, the code box stays
// empty and selecao() reads it as 0.
void TFiltroExames::leListas()
{
    filtroExamesLista(m_ui->w_Convenio1, QStringLiteral("SELECT CONVENIO, A_NOME FROM CONVENIO ORDER BY CONVENIO"));
    filtroExamesLista(m_ui->w_Convenio2, QStringLiteral("SELECT CONVENIO, A_NOME FROM CONVENIO ORDER BY CONVENIO"));
    filtroExamesLista(m_ui->w_Ala1, QStringLiteral("SELECT A_ALA, A_NOME FROM ALAS ORDER BY A_ALA"));
    filtroExamesLista(m_ui->w_Ala2, QStringLiteral("SELECT A_ALA, A_NOME FROM ALAS ORDER BY A_ALA"));
    m_ui->w_Convenio1->setCurrentIndex(0);
    m_ui->w_Convenio2->setCurrentIndex(m_ui->w_Convenio2->count() - 1);
    m_ui->w_Ala1->setCurrentIndex(0);
    m_ui->w_Ala2->setCurrentIndex(m_ui->w_Ala2->count() - 1);
    m_ui->edConvenio1->setText(m_ui->w_Convenio1->currentData().toString());
    m_ui->edConvenio2->setText(m_ui->w_Convenio2->currentData().toString());
}

bool TFiltroExames::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_F1 && (o == m_ui->edConvenio1 || o == m_ui->edConvenio2)) {
            // F1 in an insurer box asks for a code, through escolheConvenio when one is set and
            // through the lookup window otherwise. A result of 0 or less means nothing was chosen
            // and leaves the box as it was.
            ui::runGuarded([this, o] {
                int codigo = 0;
                if (escolheConvenio) {
                    codigo = escolheConvenio();
                } else {
                    TConsulta* c = Consulta();
                    c->Label3->setText(QStringLiteral("Convênio"));
                    if (c->ShowConvenio() == TConsulta::Escolheu) codigo = c->CodigoConv();
                }
                if (codigo <= 0) return;
                static_cast<QLineEdit*>(o)->setText(QString::number(codigo));
                // Setting the text doesn't move the list, so the leave handler is called to do it.
                edConvenioExit(o == m_ui->edConvenio1 ? 1 : 2);
            });
            return true;
        }
        // Enter moves to the next field like Tab. Swallowing the key also keeps it from reaching
        // the dialog, where it would press the default button; on a push button itself Enter keeps
        // its usual meaning.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && qobject_cast<QWidget*>(o) && !qobject_cast<QPushButton*>(o)) {
            focusNextChild();
            return true;
        }
    }
    // Doesn't return, so the box still gets its own focus event.
    if (e->type() == QEvent::FocusOut && (o == m_ui->edConvenio1 || o == m_ui->edConvenio2))
        ui::runGuarded([this, o] { edConvenioExit(o == m_ui->edConvenio1 ? 1 : 2); });
    return QDialog::eventFilter(o, e);
}

// Moves the list to the typed code. An empty box changes nothing, and text that is no number
// raises an error and takes the focus back. A number not in the list leaves the list alone but
// stays in the box, and selecao() uses it.
void TFiltroExames::edConvenioExit(int qual)
{
    QLineEdit* codigo = qual == 1 ? m_ui->edConvenio1 : m_ui->edConvenio2;
    QComboBox* lista = qual == 1 ? m_ui->w_Convenio1 : m_ui->w_Convenio2;
    const QString texto = codigo->text().trimmed();
    if (texto.isEmpty()) return;
    bool ok = false;
    const int n = texto.toInt(&ok);
    if (!ok) {
        ui::error(QStringLiteral("'%1' não é um código de convênio válido").arg(texto));
        codigo->setFocus();
        return;
    }
    const int i = lista->findData(n);
    if (i >= 0) lista->setCurrentIndex(i);
}

// `indice` is the position in the interval list, so the entries must stay in the order the two
// period functions expect.
void TFiltroExames::w_IntervaloChange(int indice)
{
    m_ui->w_Data1->setDate(core::DataInicialPeriodo(indice));
    m_ui->w_Data2->setDate(core::DataFinalPeriodo(indice));
}

// The mask goes in before the text, because the text is fitted to the mask in force: "99999999"
// shows as "99.99.999-9". Limits typed earlier are replaced by the full range of the new length.
void TFiltroExames::cb10DigitosClick()
{
    const bool dez = m_ui->cb10Digitos->isChecked();
    for (QLineEdit* e : {m_ui->w_CodAmb1, m_ui->w_CodAmb2}) e->setInputMask(dez ? QStringLiteral("00.00.00.000-0;_") : QStringLiteral("00.00.000-0;_"));
    m_ui->w_CodAmb1->setText(dez ? QStringLiteral("0000000000") : QStringLiteral("00000000"));
    m_ui->w_CodAmb2->setText(dez ? QStringLiteral("9999999999") : QStringLiteral("99999999"));
}

void TFiltroExames::GrupoClick(int grupo)
{
    // The range depends on the first insurer too; an empty box counts as 0.
    const auto [de, ate] = listaexames::faixaDoGrupo(grupo, m_ui->edConvenio1->text().trimmed().toInt());
    if (m_ui->cb10Digitos->isChecked()) {
        // setChecked() doesn't emit `clicked`, so the handler is called by hand to bring back the
        // eight-digit mask. It also resets both limits, which is why the group's range is written
        // afterwards.
        m_ui->cb10Digitos->setChecked(false);
        cb10DigitosClick();
    }
    m_ui->w_CodAmb1->setText(de);
    m_ui->w_CodAmb2->setText(ate);
}

listaexames::Selecao TFiltroExames::selecao() const
{
    listaexames::Selecao s;
    s.data1 = QDateTime(m_ui->w_Data1->date(), QTime(0, 0));
    // Midnight here would leave out the exams done during the last day.
    s.data2 = QDateTime(m_ui->w_Data2->date(), QTime(23, 59));
    s.convenio1 = m_ui->edConvenio1->text().trimmed().toInt();
    s.convenio2 = m_ui->edConvenio2->text().trimmed().toInt();
    // The masks' separators are no part of the code.
    const auto codigo = [](const QLineEdit* e) {
        // text() includes the mask's separators, so "99.99.999-9" becomes "99999999" before it
        // goes to limiteDoCodigo().
        QString t = e->text();
        t.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
        return listaexames::limiteDoCodigo(t);
    };
    s.codAmb1 = codigo(m_ui->w_CodAmb1);
    s.codAmb2 = codigo(m_ui->w_CodAmb2);
    // Wards have no code box; the limit is the data of the selected entry, or 0 when nothing is
    // selected.
    s.ala1 = m_ui->w_Ala1->currentData().toInt();
    s.ala2 = m_ui->w_Ala2->currentData().toInt();
    return s;
}

// Both buttons end here and differ only in `imprimir`. The document is built first, and one
// without pages gives a message and no empty preview or print.
void TFiltroExames::BitBtn1Click(bool imprimir)
{
    const report::Document doc = TListaExames::Documento(selecao());
    if (doc.pageCount() == 0) {
        ui::information(QStringLiteral("Nenhum exame encontrado para a seleção."));
        return;
    }
    // When `saida` is set it receives the document and the usual display is skipped.
    if (saida) saida(doc, imprimir);
    else receita::mostra(doc, imprimir);
}
