// The image bank's print of the current picture on one A4 page: fitted into
// its frame in proportion or at its own size (clipped to the frame), in
// portrait or landscape, optionally under the company's name with the
// document's name, owner and observations.
#include <QtCore/QByteArray>
#include <QtCore/QScopeGuard>
#include <QtCore/QSize>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <memory>

#include "clinical_documents/BancoImagens.h"
#include "data/DadosEmpresa.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_BancoImagens.h"

namespace {

// The picture's frame in report units (1/96 inch).
constexpr int kBancoImpressaoLargura = 698;
constexpr int kBancoImpressaoAltura = 915;

double bancoImpressaoMm(double unidades) { return report::units(unidades); }

QString bancoImpressaoCampo(db::Query* q, const char* campo)
{
    db::Field* f = q ? q->findField(QLatin1String(campo)) : nullptr;
    return f ? f->asString() : QString();
}

}  // namespace

QSize AjustaQuadroImagem(const QSize& imagem, const QSize& quadro)
{
    if (imagem.width() <= 0 || imagem.height() <= 0 || quadro.width() <= 0 || quadro.height() <= 0) return quadro;
    const double porLargura = double(imagem.width()) / quadro.width();
    const double porAltura = double(imagem.height()) / quadro.height();
    if (porLargura > porAltura)
        return {quadro.width(), static_cast<int>(qint64(imagem.height()) * quadro.width() / imagem.width())};
    return {static_cast<int>(qint64(imagem.width()) * quadro.height() / imagem.height()), quadro.height()};
}

void TBancoImagens::iniciaImpressao()
{
    // The print options on a line of their own under the buttons: the frame stays narrow.
    auto* opcoes = new QHBoxLayout;
    opcoes->setObjectName(QStringLiteral("layoutOpcoesImpressao"));
    m_ui->layoutBanco->insertLayout(m_ui->layoutBanco->indexOf(m_ui->layoutBotoes) + 1, opcoes);
    const auto caixa = [this](const char* nome, const QString& texto, bool marcada) {
        auto* c = new QCheckBox(texto, this);
        c->setObjectName(QLatin1String(nome));
        c->setChecked(marcada);
        return c;
    };
    // Named apart from the check boxes of the windows that host the frame.
    CheckBox2 = caixa("CheckBoxPaisagem", QStringLiteral("Imprimir em modo paisagem"), false);
    CheckBox3 = caixa("CheckBoxAjustaImagem", QStringLiteral("Redimensionar Imagem para caber"), true);
    CheckBox4 = caixa("CheckBoxCabecalhoEmpresa", QStringLiteral("Imprimir Com Cabeçalio da Empresa"), true);
    opcoes->addWidget(CheckBox2);
    opcoes->addWidget(CheckBox3);
    opcoes->addWidget(CheckBox4);
    opcoes->addStretch(1);
    connect(Impressora, &QPushButton::clicked, this, ui::guarded([this] { ImpressoraClick(); }));
    connect(DBGrid4, &QAbstractItemView::doubleClicked, this, ui::guarded([this] { DbGrid4DblClick(); }));
}

void TBancoImagens::DbGrid4DblClick()
{
    if (!Imag->active() || Imag->isEmpty()) return;
    if (bancoImpressaoCampo(Imag, "DESCRICAO").trimmed().isEmpty()) return;
    CheckBox3->setChecked(true);
    ImpressoraClick();
}

std::unique_ptr<report::Report> TBancoImagens::relatorioImagem()
{
    if (!Imag->active() || Imag->isEmpty()) return nullptr;
    // The stored row as it is now, read on its own.
    db::Query q(Imag->database(), Imag->transaction());
    q.setSql(QStringList{QStringLiteral("select nome, imagem, DESCRICAO, TIPO from IMAGENS"), QStringLiteral("where NUMERO = :NUMERO")});
    q.setParam(QStringLiteral("NUMERO"), Imag->fieldByName(QStringLiteral("NUMERO"))->value());
    q.open();
    if (q.isEmpty()) return nullptr;
    QImage imagem;
    const QByteArray conteudo = q.fieldByName(QStringLiteral("IMAGEM"))->value().toByteArray();
    // Decoded by its content: a bitmap or TIFF page prints as it is stored.
    if (conteudo.isEmpty() || !imagem.loadFromData(conteudo) || imagem.isNull()) return nullptr;

    const bool ajusta = CheckBox3->isChecked();
    const bool paisagem = CheckBox2->isChecked();
    const bool cabecalho = CheckBox4->isChecked();
    auto r = std::make_unique<report::Report>();
    r->title = QStringLiteral("Relatório do Morquin");
    r->setPage(report::Paper::A4, paisagem ? report::Orientation::Landscape : report::Orientation::Portrait,
               {12.7, 12.7, 12.7, 12.7});
    const double largura = r->page().bodyWidth();
    double livre = r->page().bodyHeight();
    if (cabecalho) {
        report::Band& titulo = r->addBand(report::BandType::Title, 8);
        titulo.addLabel(0, 0, largura, 6, bancoImpressaoCampo(DadosEmpresa()->Empresas, "RAZAOSOCIAL"),
                        report::Font(QStringLiteral("Arial"), 12, true));
        titulo.addShape(0, 7, largura, 0.5, report::ShapeType::HorizontalLine);
        const QString descricao = text::plainTextOf(bancoImpressaoCampo(&q, "DESCRICAO")).trimmed();
        report::Band& filho = titulo.addChild(bancoImpressaoMm(descricao.isEmpty() ? 16 : 42));
        filho.addLabel(0, 0, 22, 4, QStringLiteral("Descrição:"), report::Font(QStringLiteral("Arial"), 9, true));
        filho.addLabel(22, 0, largura / 2, 4, bancoImpressaoCampo(&q, "NOME"), report::Font(QStringLiteral("Arial"), 9));
        filho.addLabel(largura / 2, 0, largura / 2, 4, bancoImpressaoCampo(&q, "TIPO"), report::Font(QStringLiteral("Arial"), 9))
            .setAlign(report::Align::Right);
        // A long description grows its band (the picture follows it) instead of losing its lines.
        filho.autoStretch = true;
        if (!descricao.isEmpty()) filho.addMemo(0, 5, largura, bancoImpressaoMm(42) - 5, descricao);
        livre -= 8 + bancoImpressaoMm(descricao.isEmpty() ? 16 : 42);
    }
    // The frame of the picture; on a landscape sheet it keeps to the page.
    QSize quadro(kBancoImpressaoLargura, kBancoImpressaoAltura);
    quadro = quadro.boundedTo(QSize(qRound(largura * 96 / 25.4), static_cast<int>(livre * 96 / 25.4) - 1));
    QImage figura = imagem;
    if (ajusta)
        quadro = AjustaQuadroImagem(imagem.size(), quadro);
    else {
        // At its own size (a pixel a unit), what passes the frame is cut off.
        figura = imagem.copy(0, 0, qMin(imagem.width(), quadro.width()), qMin(imagem.height(), quadro.height()));
        quadro = figura.size();
    }
    const double w = bancoImpressaoMm(quadro.width());
    const double h = bancoImpressaoMm(quadro.height());
    report::Band& detalhe = r->addBand(report::BandType::Summary, h);
    detalhe.addImage((largura - w) / 2, 0, w, h, figura).keepAspect = false;
    return r;
}

bool TBancoImagens::imprimeImagem(const QString& arquivoPdf)
{
    auto r = relatorioImagem();
    if (!r) return false;
    QString erro;
    const bool ok = r->exportPdf(arquivoPdf, &erro);
    if (!ok) ui::error(QStringLiteral("Não foi possível gerar o PDF da imagem:\r") + arquivoPdf + (erro.isEmpty() ? QString() : u'\r' + erro));
    return ok;
}

void TBancoImagens::ImpressoraClick()
{
    Impressora->setEnabled(false);
    const auto volta = qScopeGuard([this] { Impressora->setEnabled(Imag->active() && !Imag->isEmpty()); });
    auto r = relatorioImagem();
    if (!r) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("A imagem não pode ser lida."));
        return;
    }
    if (mostraImpressao) mostraImpressao(*r);
    else r->preview(this);
}
