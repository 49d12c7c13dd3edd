#pragma once
// The printed lists and maps of the surgery bookings (MARCACIRURGIA): the
// two lists by room and date (portrait and landscape), the room map with
// five procedures per booking, the surgical-centre map by professional and
// the map by procedure. Their openers (the agenda frame, the booking window,
// the map filter) replace the filter and order lines of each query by index
// and set its parameters and the date captions; the forms only compute what
// they print and close their queries when done.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <functional>

namespace db {
class Query;
}
namespace report {
struct Document;
}
class QWidget;

namespace listcir {

// TIPOACOM as the landscape list prints it after "Leito :" ("1" "Enfermaria",
// "2" "Apartamento", "3" "UTI", empty "Sem definição", anything else nothing).
QString acomodacaoLista(const QString& tipo);
// TIPOACOM as the map by professional prints it ("2" "Apto").
QString acomodacaoMapa(const QString& tipo);
// TIPOCIRURGIA: "1" "Centro Cirúrgio", "2" "Ambulatório", else "Sem Definição".
QString tipoCirurgia(const QString& tipo);
// ESTADOCIR: "1" "Normal" .. "4" "Infectada", else empty.
QString estadoCirurgia(const QString& estado);
// Whole years from the birth date to `hoje` (0 without a birth date).
int idadeAnos(const QDate& nascimento, const QDate& hoje);
// The status square: red for a booking not yet dealt with ("0"), white otherwise.
QColor corStatus(const QString& feito);
// The company's report colours (EMPRESAS.CORRELATORIO and CORRELATORIO1).
QColor corEmpresa1();
QColor corEmpresa2();

// Sends a form out: straight to the printer or to the preview. Tests
// replace it to read what would go out.
using Emissor = std::function<void(const report::Document& doc, bool direto, QWidget* pai)>;
Emissor& emissor();
void emite(const report::Document& doc, bool direto, QWidget* pai);

// The default filter line of the lists by room and the room map.
QString filtroPeriodo();

}  // namespace listcir

// "Listagem de Cirurgias por Sala", portrait: filter line 8, order 9, direction 10.
class TListaCirurgiaSalas : public QObject {
public:
    explicit TListaCirurgiaSalas(QObject* parent = nullptr);
    ~TListaCirurgiaSalas() override;
    db::Query* TodasCirurgias = nullptr;
    db::Query* opme = nullptr;
    QString w_DataInicial, w_DataFinal;
    // Lays the list out and closes the queries; no page when nothing is booked.
    report::Document Documento();
};

// " Listagem de Cirurgias por Sala ", landscape: filter line 5, order 6.
class TListaCirurgiaSalasPaisagem : public QObject {
public:
    explicit TListaCirurgiaSalasPaisagem(QObject* parent = nullptr);
    ~TListaCirurgiaSalasPaisagem() override;
    db::Query* TodasCirurgias = nullptr;
    QString w_DataInicial, w_DataFinal, W_TIPOS;
    report::Document Documento();
};

// "Listagem de Cirurgia por Sala", the room map with five procedures: filter line 12, order 13.
class TRelMarcacaoCir3 : public QObject {
public:
    explicit TRelMarcacaoCir3(QObject* parent = nullptr);
    ~TRelMarcacaoCir3() override;
    db::Query* TodasCirurgias = nullptr;
    QString w_DataInicial, w_DataFinal, W_TIPOS;
    int Qtde = 0;
    report::Document Documento();
};

// "Mapa do Centro Cirurgico", by professional: filter line 6.
class TRelMarcacaoCir : public QObject {
public:
    explicit TRelMarcacaoCir(QObject* parent = nullptr);
    ~TRelMarcacaoCir() override;
    db::Query* Query1 = nullptr;
    QString w_DataInicial, w_DataFinal;
    int Qtde = 0;
    report::Document Documento();
};

// "Mapa do Centro Cirurgico por Procedimentos": filter line 5.
class TRelMarcacaoCir2 : public QObject {
public:
    explicit TRelMarcacaoCir2(QObject* parent = nullptr);
    ~TRelMarcacaoCir2() override;
    db::Query* Query1 = nullptr;
    QString w_DataInicial, w_DataFinal;
    int Qtde = 0;
    report::Document Documento();
};
