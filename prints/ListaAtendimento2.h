#pragma once
// "Lista de Atendimentos (profissional)": the attendances of one
// professional on one day, each with its risk-classification colour and
// state, A4 portrait under the company header.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include "platform/report/Document.h"

namespace db {
class Query;
}

class TListaAtendimento2 : public QObject {
    Q_OBJECT
public:
    explicit TListaAtendimento2(QObject* parent = nullptr);
    ~TListaAtendimento2() override;

    // Line 6 of its text is the filter; the professional and the day are
    // its parameters MEDRESP and DATA.
    db::Query* ListaPaciente = nullptr;

    // Reads the professional's attendances of the day and lays the list out;
    // false, and nothing to print, when there are none.
    bool Prepara(int medico, const QDate& dia);
    report::Document Documento;

    // The classification square's colour: "O" red, "L" orange, "A" yellow,
    // "Z" blue, "E" green, any other white.
    static QColor CorGravidade(const QString& gravidade);
    // The state's picture (state 1 when empty).
    static QImage ImagemEstado(const QString& estado);
};
