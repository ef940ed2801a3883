// SPDX-License-Identifier: MIT
// In-memory image of one drawing: header values, fixed tables, entity store,
// block definitions and the list of embedded images.
//
// Strings are CP932 byte strings held in std::string (any byte, zero included).
#pragma once

#include "document/ChunkedArray.h"
#include "document/FormatVersion.h"
#include "document/HeapOptional.h"
#include "messages/Message.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace torvane {

// Entity kinds, numbered as in the file format's documentation.
enum EntityKind : int32_t {
    kLine = 1,
    kArc = 2,
    kPoint = 3,
    kText = 4,
    kDimension = 5,
    kSolid = 6,
    kBlockInsert = 7,
    kBlockDefinition = 8, // attributes of a block definition itself
};

inline constexpr int kEntityKindCount = 7;

struct EntityAttributes {
    int32_t group = 0;
    uint8_t lineType = 0;   // 100 marks a point carrying its extra fields
    uint16_t lineColor = 0; // 10 marks a solid carrying its own RGB colour
    uint16_t lineWidth = 0; // present from 3.51 on
    uint16_t layer = 0;
    uint16_t layerGroup = 0;
    uint16_t flags = 0;

    bool operator==(const EntityAttributes&) const = default;
};

struct Line {
    EntityAttributes common;
    double startX = 0, startY = 0, endX = 0, endY = 0;

    bool operator==(const Line&) const = default;
};

struct Arc {
    EntityAttributes common;
    double centerX = 0, centerY = 0, radius = 0;
    double startAngle = 0, arcAngle = 0, tiltAngle = 0, flatness = 0;
    int32_t fullCircle = 0;

    bool operator==(const Arc&) const = default;
};

inline constexpr uint8_t kPointWithExtrasLineType = 100;
inline constexpr uint16_t kSolidWithRgbLineColor = 10;

struct Point {
    EntityAttributes common;
    double x = 0, y = 0;
    int32_t temporary = 0;
    // Only meaningful (and only stored in the file) when the line type is 100.
    int32_t code = 0;
    double angle = 0, scale = 0;

    bool operator==(const Point&) const = default;
};

struct Text {
    EntityAttributes common;
    double startX = 0, startY = 0, endX = 0, endY = 0;
    int32_t textType = 0;
    double width = 0, height = 0, spacing = 0, angle = 0;
    std::string fontName;
    std::string text;

    bool operator==(const Text&) const = default;
};

// The SXF part of a dimension: its extension lines and base points, stored
// in files of version 4.20 and later.
struct DimensionSxf {
    uint16_t mode = 0;
    Line extensionLines[2];
    Point points[4];

    bool operator==(const DimensionSxf&) const = default;
};

struct Dimension {
    EntityAttributes common;
    Line line;
    Text text;
    // Only when the file holds it. Older drawings can be mostly dimensions,
    // and the part would more than double the room each one takes.
    HeapOptional<DimensionSxf> sxf;

    // The stored SXF part, or the one a dimension without it stands for:
    // extension lines and points with the dimension's own attributes, the
    // points with line type 0.
    DimensionSxf sxfPart() const;

    // A missing SXF part equals the part it stands for.
    bool operator==(const Dimension& other) const;
};

struct Solid {
    EntityAttributes common;
    double corners[8] = {}; // x1, y1, ... x4, y4
    uint32_t rgb = 0;       // only when the line colour is 10

    bool operator==(const Solid&) const = default;
};

struct BlockInsert {
    EntityAttributes common;
    double x = 0, y = 0, scaleX = 0, scaleY = 0, angle = 0;
    int32_t definitionNumber = 0;

    bool operator==(const BlockInsert&) const = default;
};

struct EntityRef {
    int32_t kind = 0;  // 1 to 7
    int32_t index = 0; // position in that kind's array

    bool operator==(const EntityRef&) const = default;
};

// Entities of a drawing or of one block definition. The order list keeps the
// file order across kinds; each kind array holds its elements in that order.
// The arrays are chunked: a large drawing grows them without moving what was
// read, which keeps the peak memory of a read close to what it holds.
struct EntityStore {
    ChunkedArray<EntityRef> order;
    ChunkedArray<Line> lines;
    ChunkedArray<Arc> arcs;
    ChunkedArray<Point> points;
    ChunkedArray<Text> texts;
    ChunkedArray<Dimension> dimensions;
    ChunkedArray<Solid> solids;
    ChunkedArray<BlockInsert> blocks;

    void add(Line e) { append(lines, std::move(e), kLine); }
    void add(Arc e) { append(arcs, std::move(e), kArc); }
    void add(Point e) { append(points, std::move(e), kPoint); }
    void add(Text e) { append(texts, std::move(e), kText); }
    void add(Dimension e) { append(dimensions, std::move(e), kDimension); }
    void add(Solid e) { append(solids, std::move(e), kSolid); }
    void add(BlockInsert e) { append(blocks, std::move(e), kBlockInsert); }

    bool operator==(const EntityStore&) const = default;
    size_t size() const { return order.size(); }
    // Number of entities of one kind (1 to 7); 0 for any other value.
    size_t countOf(int32_t kind) const;
    void clear();
    // Heap room of the arrays and SXF parts; the strings of texts are not
    // counted.
    size_t heapBytes() const;

private:
    template <class T> void append(ChunkedArray<T>& array, T&& e, EntityKind kind) {
        array.push_back(std::move(e));
        order.push_back(EntityRef{kind, static_cast<int32_t>(array.size() - 1)});
    }
};

// Heap room of an EntityStore holding `ofKind[k]` entities of each kind k
// (index 0 unused), of which `withSxf` dimensions hold their SXF part.
size_t EntityHeapBytes(const std::array<size_t, kEntityKindCount + 1>& ofKind, size_t withSxf);

// The fields of a block definition that come before its entities.
struct BlockDefinitionFields {
    EntityAttributes common;
    int32_t number = 0;
    int32_t referenced = 0;
    int32_t timeStamp = 0;
    std::string name;
    int32_t entityCount = 0; // as found in the file

    bool operator==(const BlockDefinitionFields&) const = default;
};

struct BlockDefinition : BlockDefinitionFields {
    EntityStore entities;

    bool operator==(const BlockDefinition&) const = default;
};

struct LayerGroup {
    int32_t state = 0;
    int32_t writeLayer = 0;
    double scale = 0;
    int32_t protection = 0;
    std::string name;

    bool operator==(const LayerGroup&) const = default;
};

struct Layer {
    int32_t state = 0;
    int32_t protection = 0;
    std::string name;

    bool operator==(const Layer&) const = default;
};

struct Pen {
    int32_t color = 0;
    int32_t width = 0;
    int32_t printColor = 0;
    int32_t printWidth = 0;
    double pointRadius = 0;

    bool operator==(const Pen&) const = default;
};

struct LineType {
    int32_t pattern = 0, unitDots = 0, pitch = 0, printPitch = 0;

    bool operator==(const LineType&) const = default;
};

struct RandomLine {
    int32_t pattern = 0, amplitude = 0, pitch = 0, printAmplitude = 0, printPitch = 0;

    bool operator==(const RandomLine&) const = default;
};

struct DoubleLineType {
    int32_t pattern = 0, unitDots = 0, pitch = 0, printPitch = 0;

    bool operator==(const DoubleLineType&) const = default;
};

struct TextStyle {
    double width = 0, height = 0, spacing = 0;
    int32_t color = 0;

    bool operator==(const TextStyle&) const = default;
};

struct ExtendedColor {
    int32_t color = 0;
    int32_t width = 0;
    std::string name;
    int32_t printColor = 0;
    int32_t printWidth = 0;
    double pointRadius = 0;

    bool operator==(const ExtendedColor&) const = default;
};

struct ExtendedLineType {
    int32_t pattern = 0;
    int32_t unitDots = 0;
    int32_t pitch = 0;
    int32_t printPitch = 0;
    std::string name;
    int32_t segmentCount = 0;
    double segments[10] = {};

    bool operator==(const ExtendedLineType&) const = default;
};

inline constexpr int kLayerGroupCount = 16;
inline constexpr int kLayerCount = 256;
inline constexpr int kPenCount = 10;
inline constexpr int kLineTypeCount = 8;
inline constexpr int kRandomLineCount = 5;
inline constexpr int kDoubleLineTypeCount = 4;
inline constexpr int kTextTypeCount = 10;
inline constexpr int kExtendedColorCount = 257;
inline constexpr int kExtendedLineTypeCount = 33;
inline constexpr int kMarkJumpCount = 8;

// Every header value of a JWW file, in file order, apart from the tables.
struct JwwHeader {
    std::array<char, 8> signature{};
    FormatVersion version;
    std::string memo;

    int32_t paperSize = 0;
    int32_t writeLayerGroup = 0;
    std::array<int32_t, 14> reserved{};

    std::array<int32_t, 5> dimensionSettings{};
    int32_t dimensionReserved = 0;
    int32_t maxLineWidth = 0;

    double printOriginX = 0, printOriginY = 0, printScale = 1.0;
    int32_t printSetting = 0;
    int32_t gridMode = 0;
    double gridMinInterval = 1.0, gridIntervalX = 1.0, gridIntervalY = 1.0;
    double gridOriginX = 0, gridOriginY = 0;

    double shadowLevel = 0, latitude = 0;
    int32_t shadow9to15 = 0;
    double wallShadowLevel = 0;
    double skyMapLevel = 0, skyMapRadius = 0;

    int32_t millimetre25D = 0;
    double screenScale = 1.0, screenOriginX = 0, screenOriginY = 0;
    double rangeScale = 1.0, rangeOriginX = 0, rangeOriginY = 0;

    std::array<double, kMarkJumpCount> markJumpScale{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<double, kMarkJumpCount> markJumpX{};
    std::array<double, kMarkJumpCount> markJumpY{};
    std::array<int32_t, kMarkJumpCount> markJumpLayerGroup{-1, -1, -1, -1, -1, -1, -1, -1};

    // Block of version 2.31 and later, copied through.
    std::array<double, 3> block231a{};
    int32_t block231aInt = 0;
    std::array<double, 3> block231b{};
    int32_t block231bInt = 0;

    std::array<double, 10> multiLineSpacing{};
    double multiLineEndExtension = 0;

    std::array<int32_t, 10> options{};
    int32_t option11Tens = 0;  // option 11 div 10
    int32_t option11Units = 0; // option 11 mod 10

    std::array<int32_t, 5> ints223{};
    std::array<double, 5> doubles223{};
    std::array<double, 4> doubles225{};
    int32_t solidColorMode = 0;
    int32_t solidDefaultColor = 0;

    double textWidth = 0, textHeight = 0, textSpacing = 0;
    int32_t textColor = 0, textType = 0;
    double arrangeSpacing = 0, arrangeCount = 0;
    int32_t referenceShift = 0;
    std::array<double, 3> shiftX{};
    std::array<double, 3> shiftY{};

    int32_t entityCount = 0;          // as found in the file
    int32_t blockDefinitionCount = 0; // as found in the file

    bool operator==(const JwwHeader&) const = default;
};

struct EmbeddedImageEntry {
    std::string name; // CP932, as stored in the drawing
    int32_t size = 0;

    bool operator==(const EmbeddedImageEntry&) const = default;
};

// Images embedded in a version-7 drawing and the folder they are written to.
struct EmbeddedImageList {
    std::vector<EmbeddedImageEntry> entries;
    std::string destinationFolder; // UTF-8 path ending with '/'
};

// What a read found beside the document: whether it completed, where and why
// it stopped otherwise, and what became of Unicode strings.
// How far a read came before it completed or stopped: a read that stopped
// before the entities is a damaged file, not a drawing with omissions.
enum class ReadProgress : uint8_t {
    NotOpened, // the file could not be opened (reason says why)
    Opened,    // opened, but the version field was not read whole
    Version,   // the version is the file's; the rest of the header may be missing
    Entities,  // the whole header was read and the entity list reached
};

struct ReadReport {
    bool complete = false;
    ReadProgress progress = ReadProgress::NotOpened;
    uint64_t stopOffset = 0; // where the field that could not be read begins
    // Why the read stopped, or why the file could not be opened; it has no
    // meaning while the read is complete.
    messages::Message reason{messages::MessageId::UnexpectedEnd, {}};
    uint64_t bytesRead = 0;
    uint64_t fileSize = 0;
    uint64_t unicodeStrings = 0;
    // Characters of Unicode strings that had no CP932 form and became '?'.
    uint64_t replacedCharacters = 0;
};

struct JwwDocument {
    JwwHeader header;
    std::vector<LayerGroup> layerGroups;
    std::vector<Layer> layers;
    std::vector<Pen> pens;
    std::vector<LineType> lineTypes;
    std::vector<RandomLine> randomLines;
    std::vector<DoubleLineType> doubleLineTypes;
    std::vector<TextStyle> textTypes;
    std::vector<ExtendedColor> extendedColors;
    std::vector<ExtendedLineType> extendedLineTypes;

    EntityStore entities;
    std::vector<BlockDefinition> blockDefinitions;
    EmbeddedImageList images;

    ReadReport report;
};

// Resets every value to its default and recreates the fixed tables at their
// lengths. The embedded-image list is emptied but keeps its destination folder.
void ClearDocument(JwwDocument& doc);

} // namespace torvane
