#pragma once
// The address editor that the register window and its annex window both show: street and house
// number, floor, office and telephone, postal code and locality, province, each box with its
// caption. Each window holds the boxes of its two blocks as control arrays (element i for block
// i) under the names both give them, and the captions under its own names; the builder makes
// element i of each and lays the block out in the block's frame.

#include <QString>

#include <array>

class QLabel;
class QWidget;

namespace ui {
class ComboBox;
class MaskedEdit;
}  // namespace ui

namespace core {

// The nine boxes of a window's two address blocks.
struct AddressBoxes {
    std::array<ui::MaskedEdit*, 2> mskCCalle{};      // street, 30 characters
    std::array<ui::MaskedEdit*, 2> mskCCallenum{};   // house number "#####"
    std::array<ui::MaskedEdit*, 2> mskCPiso{};       // floor, 2 characters
    std::array<ui::MaskedEdit*, 2> mskCOficina{};    // office or flat, 4 characters
    std::array<ui::MaskedEdit*, 2> mskCCodZona{};    // telephone area code "(#####)"
    std::array<ui::MaskedEdit*, 2> mskCTel{};        // telephone "#### - ####"
    std::array<ui::MaskedEdit*, 2> mskCCdp{};        // postal code, 8 characters
    std::array<ui::MaskedEdit*, 2> mskCLocalidad{};  // locality, 30 characters
    std::array<ui::ComboBox*, 2> cmbCProv{};         // province list
};

// The eight captions of a window's two address blocks, under the window's names: "Calle", "Nº",
// "Piso", "Of./Dpto.", "Teléfono" (before the area code), "Cód. Postal", "Localidad",
// "Prov.  o  C.F.".
struct AddressCaptions {
    std::array<QLabel*, 2>& calle;
    std::array<QLabel*, 2>& numero;
    std::array<QLabel*, 2>& piso;
    std::array<QLabel*, 2>& oficina;
    std::array<QLabel*, 2>& telefono;
    std::array<QLabel*, 2>& cdp;
    std::array<QLabel*, 2>& localidad;
    std::array<QLabel*, 2>& provincia;
};

// Makes block i's boxes and captions inside `frame` and lays them out there. Every box selects
// its whole text when it gets the focus; the short boxes keep the width of their content and the
// street and locality take the rest.
void buildAddressBlock(AddressBoxes& b, const AddressCaptions& c, int i, QWidget* frame);

// Enables or disables block i's boxes and captions (the frame is left alone).
void enableAddressBlock(const AddressBoxes& b, const AddressCaptions& c, int i, bool on);

}  // namespace core
