/*
 * Builds the whole result dialog in its constructor, with the caller's flag choosing between two
 * looks. The validator's text is used only for an invalid result: its line breaks are unified
 * first, then the same string fills the memo and is searched for the labels, so an index found in
 * it is also a position in the memo. Each look sets its own size before the window is centred.
 */
#include "tiss/ResultadoValidacao.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextCursor>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTextEdit>

#include "ui_ResultadoValidacao.h"

namespace tiss {

namespace {

// The validator's text breaks lines with LF CR pairs or CR alone.
QString resvalTexto(const QString& resultado)
{
    // Pairs go before lone CRs: "A\n\rB" becomes "A\nB", while turning CR into LF first would
    // leave an empty line between A and B.
    QString t = resultado;
    t.replace(QStringLiteral("\n\r"), QStringLiteral("\n")).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void resvalNegrito(QTextEdit* memo, int inicio, int tamanho)
{
    // Merging sets just weight and colour and keeps the rest of the format. The range must lie
    // inside the document.
    QTextCursor c(memo->document());
    c.setPosition(inicio);
    c.setPosition(inicio + tamanho, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setForeground(Qt::black);
    c.mergeCharFormat(f);
}

}  // namespace

TResultadoValidacao::TResultadoValidacao(const QString& versao, const QString& titulo, const QString& resultado,
                                         bool valido, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::TResultadoValidacao>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("ZAruvEDE ") + versao + QStringLiteral(" - Resultado da validação"));
    ui->LabelTitulo->setText(titulo);
    if (!valido) {
        const QString texto = resvalTexto(resultado);
        ui->MemoResultado->setPlainText(texto);
        // The heading "DESCRIÇÃO DO ERRO:" is 18 characters long; the minimum keeps the selection
        // inside a shorter or empty text.
        resvalNegrito(ui->MemoResultado, 0, int(qMin<qsizetype>(18, texto.size())));
        for (const QString& rotulo : {QStringLiteral("TAG INVALIDA:"), QStringLiteral("NÚMERO DA LINHA:")})
            for (qsizetype i = texto.indexOf(rotulo); i >= 0; i = texto.indexOf(rotulo, i + rotulo.size()))
                resvalNegrito(ui->MemoResultado, int(i), int(rotulo.size()));
        ui->BotaoFechar->setText(QStringLiteral("Fechar"));
        ui->BotaoFechar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
        ui->LabelResultado->setText(QStringLiteral("XML INVÁLIDO"));
        ui->LabelResultado->setStyleSheet(QStringLiteral("color: red;"));
        resize(405, 392);
    } else {
        ui->MemoResultado->hide();
        ui->layoutPrincipal->insertStretch(2, 1);   // the labels stay on top, the button below
        ui->BotaoFechar->setText(QStringLiteral("OK"));
        ui->BotaoFechar->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
        ui->LabelResultado->setText(QStringLiteral("XML VÁLIDO"));
        ui->LabelResultado->setStyleSheet(QStringLiteral("color: green;"));
        resize(405, 292);
    }
    // Done after the resize, because the centre depends on the final size. Without a screen the
    // pointer is null and the position is left alone.
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
}

// Defined here, where the Ui class is complete, as the unique_ptr needs to delete it.
TResultadoValidacao::~TResultadoValidacao() = default;

}  // namespace tiss
