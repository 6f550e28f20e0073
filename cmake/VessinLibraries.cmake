# The two libraries under the plug-in.
#
# VessinFramework: the framework's modules, compiled once for everything in this project. The
# framework's CMake support adds a module's sources to every target that links it, and a module
# brings its dependencies' sources along (the parameter store's module pulls in the GUI modules),
# so a second target linking modules would compile a second copy of the framework with other
# settings. This one is compiled with the plug-in's own definitions (its name and formats are
# read by the framework's code), and hands the module headers and the modules' configuration to
# whatever links it.
#
# VessinCore: the signal path (Source/DSP, Source/Engine), the parameter table and the preset
# model. It includes the framework's module headers directly, needs no display and no editor, and
# is linked by the plug-in, and through it by the tools and benchmarks; the DSP and engine tests
# link it alone.
#
# Included after the plug-in target and its definitions exist.

get_target_property(VESSIN_PLUGIN_DEFINITIONS VessinFilterSet COMPILE_DEFINITIONS)

add_library(VessinFramework STATIC)
target_link_libraries(VessinFramework
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_cryptography
    PUBLIC
        PkgConfig::VESSIN_CODECS
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
target_compile_definitions(VessinFramework
    PRIVATE
        ${VESSIN_PLUGIN_DEFINITIONS}
    INTERFACE
        # the modules' availability and configuration; the plug-in's own definitions stay with
        # the targets that declare them (the format wrappers set theirs)
        $<FILTER:$<TARGET_PROPERTY:VessinFramework,COMPILE_DEFINITIONS>,EXCLUDE,^JucePlugin_|^JUCE_SHARED_CODE|^JUCE_STANDALONE_APPLICATION>)
target_include_directories(VessinFramework INTERFACE
    $<TARGET_PROPERTY:VessinFramework,INCLUDE_DIRECTORIES>)

file(GLOB_RECURSE VESSIN_CORE_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/Source/DSP/*.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/*.h"
    "${PROJECT_SOURCE_DIR}/Source/Engine/*.cpp"
    "${PROJECT_SOURCE_DIR}/Source/Engine/*.h")
list(APPEND VESSIN_CORE_SOURCES
    "${PROJECT_SOURCE_DIR}/Source/ParameterTable.cpp"
    "${PROJECT_SOURCE_DIR}/Source/ParameterTable.h"
    "${PROJECT_SOURCE_DIR}/Source/Presets/DataFolders.cpp"
    "${PROJECT_SOURCE_DIR}/Source/Presets/DataFolders.h"
    "${PROJECT_SOURCE_DIR}/Source/Presets/FactoryPresetSeeder.cpp"
    "${PROJECT_SOURCE_DIR}/Source/Presets/FactoryPresetSeeder.h"
    "${PROJECT_SOURCE_DIR}/Source/Presets/ParameterChangeCounter.cpp"
    "${PROJECT_SOURCE_DIR}/Source/Presets/ParameterChangeCounter.h"
    "${PROJECT_SOURCE_DIR}/Source/Presets/PresetManager.cpp"
    "${PROJECT_SOURCE_DIR}/Source/Presets/PresetManager.h")

add_library(VessinCore STATIC ${VESSIN_CORE_SOURCES})
target_include_directories(VessinCore PUBLIC "${PROJECT_SOURCE_DIR}/Source")
target_compile_definitions(VessinCore PUBLIC
    # the product's name and version, as the plug-in declares them
    "$<FILTER:${VESSIN_PLUGIN_DEFINITIONS},INCLUDE,^JucePlugin_(Name|Desc|Manufacturer|ManufacturerWebsite|Version|VersionString|VersionCode)=>")
target_link_libraries(VessinCore PUBLIC VessinFramework)

# The vector kernels are built for several instruction sets; without fused multiply-adds other
# than those written out every build gives the same samples, and without trapping maths the clamps become vector selects; their
# calls into the C library's sine and power go without the procedure linkage table.
set_source_files_properties(
    "${PROJECT_SOURCE_DIR}/Source/DSP/SaturationCurves.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/HalfBandOversampler.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/Decimator.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/GainLawDecibels.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/GainLawPower.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/GainLawSoftKnee.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/SanitisedCopy.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/MixAndTrim.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/OnePoleLowPassInUnits.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/DIEngineLoop.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/DryWetMixer.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/ColourModule.cpp"
    "${PROJECT_SOURCE_DIR}/Source/DSP/FilterBank.cpp"
    PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-trapping-math;-fno-plt")

# Both end up in the plug-in's shared objects: the same code model and symbol visibility as the
# plug-in's own code.
set_target_properties(VessinFramework VessinCore PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# The power laws' lanes look their tables up by index. GCC's generic tuning builds those lookups
# from single loads; gathers take them in one instruction a vector.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_property(SOURCE
        "${PROJECT_SOURCE_DIR}/Source/DSP/GainLawPower.cpp"
        "${PROJECT_SOURCE_DIR}/Source/DSP/GainLawSoftKnee.cpp"
        APPEND PROPERTY COMPILE_OPTIONS "-mtune-ctrl=use_gather_2parts,use_gather_4parts,use_gather")
endif()
