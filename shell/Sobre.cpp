/*
 * Shows the product data, the state of the database connections and tables, and a small colour
 * converter in a frameless box with rounded corners. Texts that stay the same are set in the
 * constructor, while FormActivate restores the size, colours and grids at each showing. Closing is
 * gradual: FecharClick starts a timer whose ticks lower the height until the box closes itself.
 * That leaves the box almost without height, which is why the next showing has to set the full
 * size again.
 */
#include "shell/Sobre.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QPainterPath>
#include <QtGui/QPalette>
#include <QtGui/QRegion>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "data/Programas.h"
#include "shell/Splash.h"
#include "shell/xPrincipal.h"
#include "data/U_SGBD.h"
#include "platform/db/Database.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"
#include "ui_Sobre.h"

namespace {

constexpr int sobreLargura = 548;
constexpr int sobreAltura = 491;

// An invalid colour leaves the widget as it was. Window and Button are both set because the
// callers pass a button as well as plain panels, and these take their background from different
// roles.
void sobreFundo(QWidget* w, const QColor& cor)
{
    if (!cor.isValid()) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, cor);
    p.setColor(QPalette::Button, cor);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QTableWidgetItem* sobreCelula(const QString& texto)
{
    auto* c = new QTableWidgetItem(texto);
    // Without the editable flag the cells can be selected but not typed into.
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return c;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::AboutBox>())
{
    m_ui->setupUi(this);
    // The box draws its own frame: no title bar, corners cut to arcs.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    PageControl1 = m_ui->PageControl1;
    StringGrid1 = m_ui->StringGrid1;
    StringGrid2 = m_ui->StringGrid2;
    LabelWeb = m_ui->LabelWeb;
    LabelEmail = m_ui->LabelEmail;
    Edit1 = m_ui->Edit1;
    Edit2 = m_ui->Edit2;
    Edit3 = m_ui->Edit3;
    PanelFechar = m_ui->PanelFechar;

    const InfoVersao versao = InfoVersao::doPrograma();
    m_ui->ProductName->setText(QStringLiteral("Tavrolin"));
    // A key missing from the version data gives an empty text after the prefix, not an error.
    m_ui->Version->setText(QStringLiteral("Versão: ") + versao.valor(QStringLiteral("Fileversion")).value_or(QString()));
    m_ui->Copyright->setText(versao.valor(QStringLiteral("LegalCopyright")).value_or(QString()));
    // Without a main window the two labels keep the texts of the form.
    if (TPrincipal* p = Principal()) {
        LabelWeb->setText(p->sitecoorporativo);
        LabelEmail->setText(p->emailcoorporativo);
    }

    StringGrid1->setColumnCount(3);
    StringGrid1->setHorizontalHeaderLabels(
        {QStringLiteral("Banco de Dados"), QStringLiteral("Localização"), QStringLiteral("Estado")});
    StringGrid2->setColumnCount(2);
    StringGrid2->setHorizontalHeaderLabels({QStringLiteral("Tabela"), QStringLiteral("Status")});
    for (QTableWidget* g : {StringGrid1, StringGrid2}) g->verticalHeader()->hide();

    m_encolhe = new QTimer(this);
    m_encolhe->setInterval(1);
    connect(m_encolhe, &QTimer::timeout, this, [this] { encolhe(); });
    connect(PanelFechar, &QPushButton::clicked, this, ui::guarded([this] { FecharClick(); }));
    connect(Edit1, &QLineEdit::editingFinished, this, ui::guarded([this] { Edit1Exit(); }));
    // A plain QLabel has no click signal, so clicks on the two addresses are caught in
    // eventFilter.
    LabelWeb->installEventFilter(this);
    LabelEmail->installEventFilter(this);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::runGuarded([this] { FormActivate(); });
}

void TAboutBox::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    QPainterPath forma;
    // The mask belongs to one size and is built again at each resize, including the steps of the
    // closing animation. Qt limits the radius of 120 to half of each side, so a height of 101 gets
    // arcs about 50 high.
    forma.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(event->size())), 120, 120);
    setMask(QRegion(forma.toFillPolygon().toPolygon()));
}

bool TAboutBox::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::MouseButtonRelease) {
        if (objeto == LabelWeb && !LabelWeb->text().trimmed().isEmpty()) {
            // fromUserInput also accepts an address written without its scheme.
            ui::runGuarded([this] { AbreEndereco(QUrl::fromUserInput(LabelWeb->text().trimmed())); });
            return true;
        }
        if (objeto == LabelEmail && !LabelEmail->text().trimmed().isEmpty()) {
            ui::runGuarded([this] { AbreEndereco(QUrl(QStringLiteral("mailto:") + LabelEmail->text().trimmed())); });
            return true;
        }
    }
    // Other events, and clicks on a blank label, go on to the normal handling.
    return QDialog::eventFilter(objeto, evento);
}

void TAboutBox::FormActivate()
{
    // The box may be shown again while it is still rolling up; a running timer would go on
    // shrinking it.
    m_encolhe->stop();
    setFixedSize(sobreLargura, sobreAltura);
    if (TPrincipal* p = Principal()) {
        for (QWidget* faixa : {static_cast<QWidget*>(m_ui->PanelTopo), static_cast<QWidget*>(PanelFechar)}) {
            sobreFundo(faixa, p->corprincipal);
            // Read after sobreFundo, so that the background just set is kept when the palette is
            // written back. The white goes to two text roles because one strip is a panel and the
            // other a button.
            QPalette texto = faixa->palette();
            texto.setColor(QPalette::WindowText, Qt::white);
            texto.setColor(QPalette::ButtonText, Qt::white);
            faixa->setPalette(texto);
        }
        sobreFundo(m_ui->PanelCorpo, p->corsecundaria);
        // The pages keep the program's own colours, for reading.
        PageControl1->setPalette(QApplication::palette(PageControl1));
    }
    preencheBancos();
    preencheTabelas();
}

void TAboutBox::preencheBancos()
{
    StringGrid1->setColumnWidth(0, 110);
    StringGrid1->setColumnWidth(1, 190);
    StringGrid1->setColumnWidth(2, 50);
    TSGBD* s = SGBD();
    // Each row pairs a caption with a pointer to a member of TSGBD, not with the connection
    // itself, so the table can be built even when there is no TSGBD object. The rows of the grid
    // follow this order.
    const struct {
        const char* nome;
        db::Database* TSGBD::*conexao;
    } bancos[] = {
        {"Faturamento", &TSGBD::Fatura}, {"Almoxarifado", &TSGBD::Almoxa}, {"Patrimônio", &TSGBD::Patrim},
        {"Financeiro", &TSGBD::Financeiro}, {"Imagens", &TSGBD::Imagens}, {"Cep", &TSGBD::CEP},
        {"Contábil", &TSGBD::Contabil},
    };
    StringGrid1->setRowCount(static_cast<int>(std::size(bancos)));
    int linha = 0;
    for (const auto& b : bancos) {
        StringGrid1->setItem(linha, 0, sobreCelula(QString::fromUtf8(b.nome)));
        db::Database* banco = s ? s->*b.conexao : nullptr;
        // A connection the workstation does not configure has nothing to show.
        const bool existe = banco && !banco->databaseName().trimmed().isEmpty();
        // The connection's tag is its index in vBancoAtivo and is checked against both ends first.
        // With 8 entries, tag 3 reads entry 3, while tags 0 and 8 leave the state blank.
        const bool ativo = existe && banco->tag > 0 && static_cast<size_t>(banco->tag) < s->vBancoAtivo.size()
                           && s->vBancoAtivo[static_cast<size_t>(banco->tag)];
        StringGrid1->setItem(linha, 1, sobreCelula(existe ? banco->databaseName() : QString()));
        StringGrid1->setItem(linha, 2, sobreCelula(ativo ? QStringLiteral("Ativo") : QString()));
        ++linha;
    }
}

void TAboutBox::preencheTabelas()
{
    TSGBD* s = SGBD();
    const int tabelas = s ? s->vContTabelaAtiva : 0;
    // Going through zero rows discards the old cells before the new ones are made.
    StringGrid2->setRowCount(0);
    StringGrid2->setRowCount(tabelas);
    for (int i = 0; i < tabelas; ++i) {
        StringGrid2->setItem(i, 0, sobreCelula(s->vNomeTabelaAtiva.value(i)));
        StringGrid2->setItem(i, 1, sobreCelula(s->vStatTabelaAtiva.value(i) ? QStringLiteral("Ativa") : QStringLiteral("Fechada")));
    }
}

void TAboutBox::Edit1Exit()
{
    // Text beyond six characters is ignored, and fewer than six is refused.
    const QString texto = Edit1->text().trimmed().left(6);
    int partes[3] = {};
    bool valido = texto.size() == 6;
    // Takes two hexadecimal digits at a time and stops at the first pair that fails. FF8000 gives
    // 255, 128 and 0.
    for (int i = 0; valido && i < 3; ++i) partes[i] = texto.mid(i * 2, 2).toInt(&valido, 16);
    if (!valido)
        throw std::runtime_error(
            (QStringLiteral("'") + Edit1->text() + QStringLiteral("' não é um valor hexadecimal válido")).toStdString());
    const QColor cor(partes[0], partes[1], partes[2]);
    QPalette p = Edit2->palette();
    p.setColor(QPalette::Base, cor);
    Edit2->setPalette(p);
    // The number is padded to eight digits, with blue before green and red: FF8000 is shown as
    // $000080FF.
    Edit3->setText(QLatin1Char('$') + QStringLiteral("%1").arg(ui::colorToNumber(cor), 8, 16, QLatin1Char('0')).toUpper());
}

void TAboutBox::FecharClick()
{
    // The box rolls up before it closes.
    setMinimumHeight(0);
    m_encolhe->start();
}

void TAboutBox::encolhe()
{
    // Ten pixels go at each tick. From 491 the height reaches 1 after 49 ticks; the next one would
    // give -9, so it stops the timer and closes the box.
    const int altura = height() - 10;
    if (altura <= 0) {
        m_encolhe->stop();
        close();
        return;
    }
    setFixedHeight(altura);
}
