#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>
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
