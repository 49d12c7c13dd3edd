#pragma once
// The installation's own exam request sheets, chosen by the installation
// value ModeloSolicitacaoExame ("1" or "2"): the default sheet's page over
// the attendance's charged lines (never its material lines), without values,
// with an item area of one height so the protocol always starts at the same
// place. TFicha_SOLEXAME1 also prints the attendance's selected procedure
// line alone; TFicha_SOLEXAME2 carries the laboratory's guidance in its
// protocol and lists the items a second time, shorter.
#include <QtCore/QObject>
#include <QtCore/QString>

#include "clinical_documents/xFicha_SOLEXAME.h"

class TFicha_SOLEXAME1 : public TFicha_SOLEXAME {
    Q_OBJECT
public:
    explicit TFicha_SOLEXAME1(QObject* parent = nullptr);
    ~TFicha_SOLEXAME1() override;
    // The attendance's lines of one kind letter; every kind when blank
    // (TFicha_SOLEXAME2's second list alike).
    void PorTipo(int codigoCps, const QString& tipo);
    // The attendance's lines whose service code is that of the selected line.
    void Selecionado(int codigoCps, const QString& codigoAmb);

protected:
    // Narrows a query of the sheet's shape to the attendance and the selection.
    static void seleciona(db::Query* q, int codigoCps, const QString& linha, const QString& tipo);
};

class TFicha_SOLEXAME2 : public TFicha_SOLEXAME1 {
    Q_OBJECT
public:
    explicit TFicha_SOLEXAME2(QObject* parent = nullptr);
    ~TFicha_SOLEXAME2() override;
    // The second list: the same lines without quantity and kind.
    db::Query* CPS1 = nullptr;
};
