#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <functional>
#include <gtest/gtest.h>

#include "platform/ui/ValueLabel.h"

TEST(ValueLabel, MeasuresEveryTextAsAPlainLabelDoes)
{
    // A plain label given the same texts, font and wrapping alongside.
    ui::ValueLabel rotulo;
    QLabel referencia;
    const auto mede = [&](const char* texto) {
        rotulo.setText(QString::fromUtf8(texto));
        referencia.setText(QString::fromUtf8(texto));
        EXPECT_EQ(rotulo.sizeHint(), referencia.sizeHint()) << texto;
        EXPECT_EQ(rotulo.minimumSizeHint(), referencia.minimumSizeHint()) << texto;
    };
    // Captions alternating with the record, values seen again, an empty one.
    for (const char* texto : {"Protocolo", "SisReg", "Protocolo", "Fat: 55", "", "Fat: 55", "FERNANDA LIMA COSTA"}) mede(texto);
    // A bigger font: the sizes kept for the smaller one no longer hold.
    QFont f = rotulo.font();
    f.setPointSize(f.pointSize() * 2);
    rotulo.setFont(f);
    referencia.setFont(f);
    for (const char* texto : {"FERNANDA LIMA COSTA", "Protocolo", "SisReg"}) mede(texto);
    // Text on two lines, or wrapping, is measured by QLabel itself.
    mede("Tipo Atend.\nTISS");
    rotulo.setWordWrap(true);
    referencia.setWordWrap(true);
    mede("Tipo Atend. TISS (Campo 32) com texto longo que quebra em mais de uma linha");
}

// A plain line is measured from its advance, not laid out: every term QLabel
// adds (the overhang of the last glyph, margin, indent on the aligned side,
// a frame's "x" when no indent is set, contents margins, the minimum size)
// must come out the same, for every kind of label a window sets up.
TEST(ValueLabel, MeasuresAPlainLineAsAPlainLabelDoesInEverySetUp)
{
    struct Arranjo {
        const char* nome;
        std::function<void(QLabel&)> prepara;
    };
    const Arranjo arranjos[] = {
        {"simples", [](QLabel&) {}},
        {"negrito", [](QLabel& l) { QFont f = l.font(); f.setBold(true); l.setFont(f); }},
        {"serifa 13.7", [](QLabel& l) { QFont f(QStringLiteral("DejaVu Serif")); f.setPointSizeF(13.7); l.setFont(f); }},
        {"itálico 17", [](QLabel& l) { QFont f = l.font(); f.setItalic(true); f.setPixelSize(17); l.setFont(f); }},
        {"recuo e margem à direita no alto", [](QLabel& l) { l.setIndent(7); l.setMargin(3); l.setAlignment(Qt::AlignRight | Qt::AlignTop); }},
        {"recuo embaixo centrado", [](QLabel& l) { l.setIndent(5); l.setAlignment(Qt::AlignHCenter | Qt::AlignBottom); }},
        {"moldura sem recuo", [](QLabel& l) { l.setFrameStyle(QFrame::Panel | QFrame::Sunken); l.setLineWidth(2); }},
        {"moldura com margens", [](QLabel& l) { l.setFrameStyle(QFrame::Box); l.setContentsMargins(1, 2, 3, 4); l.setMargin(2); l.setAlignment(Qt::AlignCenter); }},
        {"margens do conteúdo", [](QLabel& l) { l.setContentsMargins(4, 1, 6, 2); }},
        {"tamanho mínimo", [](QLabel& l) { l.setMinimumSize(60, 30); }},
        {"selecionável", [](QLabel& l) { l.setTextInteractionFlags(Qt::TextSelectableByMouse); }},
        {"letras espaçadas", [](QLabel& l) { QFont f = l.font(); f.setLetterSpacing(QFont::AbsoluteSpacing, 1.3); l.setFont(f); }},
        {"palavras espaçadas", [](QLabel& l) { QFont f = l.font(); f.setWordSpacing(2.5); l.setFont(f); }},
        {"versaletes", [](QLabel& l) { QFont f = l.font(); f.setCapitalization(QFont::SmallCaps); l.setFont(f); }},
        {"sem kerning", [](QLabel& l) { QFont f = l.font(); f.setKerning(false); l.setFont(f); }},
    };
    // Pairs the font kerns (AV, Te, Yo, LT, P.), ligatures (fi, fl, ff, ffi)
    // and the glyph after one, the same letters apart, and values as the
    // window shows them.
    const char* textos[] = {"FERNANDA LIMA COSTA", "AÇÃO É ÚTIL", "ação à vista", "Fat: 55", "0123456789", "1", "A", "y", "f",
                            "espaços no fim  ", "  no começo", " ", "", "«Ação»", "x\u00a0y", "Vá", "office", "a\tb", "Ω grego",
                            "AVATAR", "WAVE", "Tê LTDA", "Yo P.A. T.", "r. f. 7/8", "afinal", "fluff", "ffi", "efÓ", "fiÓ",
                            "f i f l", "fÁ", "Dr. WALTER VÍTOR", "Consultório: 12", "25/12/2026 07:45", "R$ 1.234,56"};
    for (const Arranjo& a : arranjos) {
        ui::ValueLabel rotulo;
        QLabel referencia;
        a.prepara(rotulo);
        a.prepara(referencia);
        for (const char* texto : textos) {
            rotulo.setText(QString::fromUtf8(texto));
            referencia.setText(QString::fromUtf8(texto));
            EXPECT_EQ(rotulo.sizeHint(), referencia.sizeHint()) << a.nome << ": '" << texto << "'";
            EXPECT_EQ(rotulo.minimumSizeHint(), referencia.minimumSizeHint()) << a.nome << ": '" << texto << "'";
        }
    }
}

// A size kept for a text holds only while the text is all that changes: the
// same text wrapping, read as rich text or replaced by a picture is measured
// anew, as a plain label measures it.
TEST(ValueLabel, ATextSeenBeforeIsMeasuredAnewOnceTheLabelShowsItOtherwise)
{
    ui::ValueLabel rotulo;
    QLabel referencia;
    const auto confere = [&](const char* caso) {
        EXPECT_EQ(rotulo.sizeHint(), referencia.sizeHint()) << caso;
        EXPECT_EQ(rotulo.minimumSizeHint(), referencia.minimumSizeHint()) << caso;
    };
    const QString longo = QStringLiteral("MARIA APARECIDA DOS SANTOS <b>OLIVEIRA</b> DE SOUZA E SILVA, paciente da ala norte");
    for (QLabel* l : {static_cast<QLabel*>(&rotulo), &referencia}) {
        l->setTextFormat(Qt::PlainText);
        l->setText(longo);
    }
    confere("texto simples");
    for (QLabel* l : {static_cast<QLabel*>(&rotulo), &referencia}) l->setWordWrap(true);
    confere("quebrando linhas");
    for (QLabel* l : {static_cast<QLabel*>(&rotulo), &referencia}) {
        l->setWordWrap(false);
        l->setTextFormat(Qt::RichText);
    }
    confere("lido como rich text");
    for (QLabel* l : {static_cast<QLabel*>(&rotulo), &referencia}) {
        l->setTextFormat(Qt::PlainText);
        l->setText(QString());
    }
    confere("vazio");
    QPixmap figura(40, 50);
    figura.fill(Qt::red);
    for (QLabel* l : {static_cast<QLabel*>(&rotulo), &referencia}) l->setPixmap(figura);
    confere("figura");
}

// Wrapped, a line the width holds whole is measured from its advance: the
// height at each width must be QLabel's, at the widths just around the
// line's own (where it starts to wrap) and narrower ones.
TEST(ValueLabel, AWrappedLineIsAsHighAtEachWidthAsAPlainLabelMakesIt)
{
    struct Arranjo {
        const char* nome;
        std::function<void(QLabel&)> prepara;
    };
    const Arranjo arranjos[] = {
        {"simples", [](QLabel&) {}},
        {"recuo e margem", [](QLabel& l) { l.setIndent(7); l.setMargin(3); }},
        {"moldura com margens", [](QLabel& l) { l.setFrameStyle(QFrame::Box); l.setContentsMargins(1, 2, 3, 4); l.setMargin(2); }},
        {"tamanho mínimo", [](QLabel& l) { l.setMinimumSize(300, 30); }},
        {"letras espaçadas", [](QLabel& l) { QFont f = l.font(); f.setLetterSpacing(QFont::AbsoluteSpacing, 1.3); l.setFont(f); }},
    };
    const char* textos[] = {"CONSULTA EM CONSULTORIO", "INFECCAO AGUDA DAS VIAS AEREAS SUPERIORES NAO ESPECIFICADA", "HIPERTENSÃO",
                            "AVATAR WAVE", "fluff afinal", "A"};
    for (const Arranjo& a : arranjos) {
        ui::ValueLabel rotulo;
        QLabel referencia;
        a.prepara(rotulo);
        a.prepara(referencia);
        for (QLabel* l : {static_cast<QLabel*>(&rotulo), &referencia}) l->setWordWrap(true);
        for (const char* texto : textos) {
            rotulo.setText(QString::fromUtf8(texto));
            referencia.setText(QString::fromUtf8(texto));
            QLabel linha(QString::fromUtf8(texto));
            a.prepara(linha);
            const int inteira = linha.sizeHint().width();
            for (const int largura : {inteira - 3, inteira - 1, inteira, inteira + 1, inteira + 40, inteira / 2, inteira / 3})
                EXPECT_EQ(rotulo.heightForWidth(largura), referencia.heightForWidth(largura)) << a.nome << ": '" << texto << "' em " << largura;
        }
    }
}
